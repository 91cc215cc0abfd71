// What the Message, Action and Bankbook editors share, one row a kind: the
// window, deleting a record, an empty file, the screenshot.
#include "core/game/game.h"
#include "core/storage/status.h"
#include "support/editorharness.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/unannounced.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QMdiSubWindow>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace gvt;
using Kind = ScriptedPrompter::Kind;

namespace {

const std::string kEndOfFile =
    "End-Of-File (9)\r\n\r\nYou are already at the beginning/end of the database, or the Database is empty.";

using Row = std::vector<std::uint8_t>;

// Gives "bow", the first action, a key byte of its own, so copies show it.
void markBow(Game& game)
{
    DatFile& f = game.file(FileId::Action);
    QCOMPARE(f.call(game.recordManager(), op::GetFirst), status::Ok);
    f.buffer[29] = 7;
    QCOMPARE(test::writeUnannounced(game.recordManager(), f, op::Update), status::Ok);
}

// A bankbook sorting before every one of the demo's, with a value in the
// unnamed field, so the window opens on it.
void addFirstBankbook(Game& game)
{
    DatFile& f = game.file(FileId::Bank);
    std::fill(f.buffer.begin(), f.buffer.begin() + 40, std::uint8_t(0));
    const std::string name = "!first";
    const std::int16_t unnamed = 0x0102;
    const std::int32_t shop = 1, amount = 50;
    std::memcpy(f.buffer.data(), name.data(), name.size());
    std::memcpy(f.buffer.data() + 30, &unnamed, 2);
    std::memcpy(f.buffer.data() + 32, &shop, 4);
    std::memcpy(f.buffer.data() + 36, &amount, 4);
    QCOMPARE(test::writeUnannounced(game.recordManager(), f, op::Insert), status::Ok);
}

struct SequentialKind {
    const char* menu;
    const char* form;
    const char* title;
    FileId file;
    std::size_t rowLength;
    const char* fileName; // as the messages name it
    const char* keyBox;   // the box that shows the record's key
    std::size_t keyWidth; // the key's bytes at the row's start: a number when 4, else text to its NUL
    const char* firstKey; // what it shows on opening
    void (*setUp)(Game&);
    // A record in the middle: typed into the goto box, or, with no box,
    // reached with Next from the first.
    const char* middle;
    int middleNexts;
};

const SequentialKind kKinds[] = {
    {"mnuEditMessage", "frmMessage", "Message Editor", FileId::Message, 242, "Message", "txtNumber", 4, "1",
     nullptr, "40", 0},
    {"mnuEditAction", "frmAction", "Action Editor", FileId::Action, 904, "Action", "txtActionCommand", 29,
     "bow", markBow, "nod", 0},
    {"mnuEditBankbooks", "frmBank", "Bankbook Editor", FileId::Bank, 40, "Bank", "txtBBSName", 30, "!first",
     addFirstBankbook, nullptr, 2},
};

// The kind's editor opened from the menu on a small demo game.
class Editor : public test::EditorHarness {
  public:
    explicit Editor(const SequentialKind& kind) : EditorHarness(kind.menu, kind.form), k(kind)
    {
        if (k.setUp)
            k.setUp(t.game());
        open();
    }

    QMdiSubWindow* frame() { return t.mainWindow().subWindow(QString::fromLatin1(k.form)); }

    void goToMiddle()
    {
        if (k.middle) {
            type("txtGoto", QString::fromLatin1(k.middle));
            click("cmdGoto");
        }
        for (int i = 0; i < k.middleNexts; ++i)
            click("cmdNext");
    }

    // Every record of the file in key order.
    std::vector<Row> rows()
    {
        DatFile& f = game().file(k.file);
        std::vector<Row> out;
        for (int st = f.call(game().recordManager(), op::GetFirst); st == status::Ok;
             st = f.call(game().recordManager(), op::GetNext))
            out.emplace_back(f.buffer.begin(), f.buffer.begin() + static_cast<long>(k.rowLength));
        return out;
    }

    // The key as the key box shows it.
    QString keyOf(const Row& row) const
    {
        if (k.keyWidth == 4) {
            std::int32_t n = 0;
            std::memcpy(&n, row.data(), 4);
            return QString::number(n);
        }
        const auto* text = reinterpret_cast<const char*>(row.data());
        return QString::fromLatin1(text, static_cast<qsizetype>(strnlen(text, k.keyWidth)));
    }

    const SequentialKind& k;
};

void addKindRows()
{
    QTest::addColumn<int>("kind");
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        QTest::newRow(kKinds[i].form) << static_cast<int>(i);
}

} // namespace

class TstSequentialEditors : public QObject {
    Q_OBJECT
  private slots:
    void aFixedWindowOnTheFirstRecord_data() { addKindRows(); }
    void aFixedWindowOnTheFirstRecord();
    void remove_data();
    void remove();
    void emptyFile_data() { addKindRows(); }
    void emptyFile();
    void screenshot_data() { addKindRows(); }
    void screenshot();
};

void TstSequentialEditors::aFixedWindowOnTheFirstRecord()
{
    QFETCH(int, kind);
    Editor e(kKinds[kind]);
    QVERIFY(e.w);
    QCOMPARE(e.w->objectName(), QString::fromLatin1(e.k.form));
    QCOMPARE(e.w->windowTitle(), QString::fromLatin1(e.k.title));
    QMdiSubWindow* frame = e.frame();
    QVERIFY(frame->isVisible());
    QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(e.w->minimumSize(), e.w->maximumSize());
    const QSize size = frame->size();
    frame->showMinimized();
    QVERIFY(frame->height() < size.height());
    frame->showNormal();
    QCOMPARE(frame->size(), size);
    QCOMPARE(e.text(e.k.keyBox), QString::fromLatin1(e.k.firstKey));
    QVERIFY(!e.box(e.k.keyBox)->isEnabled());
    QVERIFY(e.messages().empty());
}

void TstSequentialEditors::remove_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("yes");
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        for (const bool yes : {false, true})
            QTest::addRow("%s, %s", kKinds[i].form, yes ? "yes" : "no") << static_cast<int>(i) << yes;
}

void TstSequentialEditors::remove()
{
    QFETCH(int, kind);
    QFETCH(bool, yes);
    Editor e(kKinds[kind]);
    const std::vector<Row> before = e.rows();
    e.goToMiddle();
    const QString shown = e.text(e.k.keyBox);
    QVERIFY(shown != QString::fromLatin1(e.k.firstKey));
    if (yes)
        e.t.prompter().answerYes();
    else
        e.t.prompter().answerNo();
    e.click("cmdDelete");
    QCOMPARE(e.t.prompter().texts(Kind::Question),
             std::vector<std::string>{"Delete this record from database?"});
    const auto asked = std::find_if(e.t.prompter().shown.begin(), e.t.prompter().shown.end(),
                                    [](const auto& s) { return s.kind == Kind::Question; });
    QCOMPARE(asked->title, std::string("Delete Record?"));
    const std::vector<Row> after = e.rows();
    QCOMPARE(after.size(), before.size() - (yes ? 1 : 0));
    if (yes) {
        // Exactly the shown record is gone; every other is kept byte for byte.
        const auto gone = std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first;
        QVERIFY(gone != before.end());
        QVERIFY(std::equal(gone + 1, before.end(), after.begin() + (gone - before.begin())));
        QVERIFY(std::find(after.begin(), after.end(), *gone) == after.end());
        QCOMPARE(e.keyOf(*gone), shown);
    } else {
        QCOMPARE(after, before);
    }
    QCOMPARE(e.text(e.k.keyBox), yes ? QString::fromLatin1(e.k.firstKey) : shown);
    QVERIFY(e.messages().empty());
}

void TstSequentialEditors::emptyFile()
{
    QFETCH(int, kind);
    Editor e(kKinds[kind]);
    const QString form = QString::fromLatin1(e.k.form);
    e.t.mainWindow().closeWindow(form);
    DatFile& f = e.game().file(e.k.file);
    while (f.call(e.game().recordManager(), op::GetFirst) == status::Ok)
        QCOMPARE(test::writeUnannounced(e.game().recordManager(), f, op::Delete), status::Ok);
    e.t.prompter().clear();

    e.open();
    const std::string file = e.k.fileName;
    QCOMPARE(e.messages(),
             std::vector<std::string>{"Load" + file + ", BGETFIRST, " + file + ", Error: " + kEndOfFile});
    QVERIFY(e.w->isVisible());
    QCOMPARE(e.text(e.k.keyBox), QString());
    e.click("cmdNext");
    const auto shown = e.messages();
    QCOMPARE(shown.size(), std::size_t(2));
    QVERIFY(QString::fromStdString(shown[1]).startsWith(
        QString::fromStdString("cmdNext_Click, BGETNEXT, " + file + ", Error: ")));
    // Nothing is shown, so nothing is saved on the way out.
    QVERIFY(e.t.mainWindow().closeWindow(form));
    QCOMPARE(e.messages().size(), std::size_t(2));
}

void TstSequentialEditors::screenshot()
{
    QFETCH(int, kind);
    Editor e(kKinds[kind]);
    e.goToMiddle();
    GVT_VERIFY_SCREENSHOT(*e.frame(), QString::fromLatin1(e.k.form));
}

GVT_WINDOW_TEST(TstSequentialEditors)
#include "tst_sequentialeditors.moc"
