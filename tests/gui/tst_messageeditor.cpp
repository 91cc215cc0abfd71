#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/editing/messagerecord.h"
#include "core/game/lookups.h"
#include "core/storage/status.h"
#include "support/editorharness.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/unannounced.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include <optional>

using namespace gvt;
using gvt::test::TestGame;
using Kind = ScriptedPrompter::Kind;

namespace {

const std::string kEndOfFile =
    "End-Of-File (9)\r\n\r\nYou are already at the beginning/end of the database, or the Database is empty.";
const std::string kNotFound = "Record Not Found (4)\r\n\r\nThe record you are trying to goto doesn't exist.";
const std::string kDuplicate = "Duplicate Record (5)\r\n\r\nThat record already exists.";
const std::string kOverflow = "Error 6, Overflow -- One of your values is too large";

constexpr std::size_t RowLength = 242;
constexpr std::size_t LineOffsets[] = {4, 86, 168};
constexpr std::size_t LineLength = 74;
// The two groups of four 2-byte fields nobody reads.
constexpr std::size_t OpenOffsets[] = {78, 160};

using Row = std::vector<std::uint8_t>;

// The message as the file holds it, or none.
std::optional<Row> stored(Game& game, std::int32_t number)
{
    DatFile& f = game.file(FileId::Message);
    const KeyBuffer key = messageKey(number);
    if (f.call(game.recordManager(), op::GetEqual, key.data(), 255) != status::Ok)
        return std::nullopt;
    return Row(f.buffer.begin(), f.buffer.begin() + RowLength);
}

std::string line(const Row& row, int i)
{
    const auto* p = reinterpret_cast<const char*>(row.data()) + LineOffsets[i];
    return std::string(p, LineLength);
}

Row openBytes(const Row& row)
{
    Row out;
    for (std::size_t o : OpenOffsets)
        out.insert(out.end(), row.begin() + static_cast<long>(o), row.begin() + static_cast<long>(o + 8));
    return out;
}

// A message as the editor's own form of its lines would store it.
Row normalized(Row row)
{
    for (int i = 0; i < 3; ++i) {
        const std::string n = editorText(cutAtNul(line(row, i)), LineLength);
        std::copy(n.begin(), n.end(), row.begin() + static_cast<long>(LineOffsets[i]));
    }
    return row;
}

int messageCount(Game& game)
{
    DatFile& f = game.file(FileId::Message);
    int n = 0;
    for (int st = f.call(game.recordManager(), op::GetFirst); st == status::Ok;
         st = f.call(game.recordManager(), op::GetNext))
        ++n;
    return n;
}

void removeBehindTheWindow(Game& game, std::int32_t number)
{
    DatFile& f = game.file(FileId::Message);
    const KeyBuffer key = messageKey(number);
    QCOMPARE(f.call(game.recordManager(), op::GetEqual, key.data(), 255), status::Ok);
    QCOMPARE(gvt::test::writeUnannounced(game.recordManager(), f, op::Delete), status::Ok);
}

QString shownLine(const Row& row, int i)
{
    return QString::fromStdString(bytesToUtf8(cutAtNul(line(row, i))));
}

// The Message editor opened from the menu on a small demo game (messages 1 to 100).
class Editor : public gvt::test::EditorHarness {
  public:
    Editor() : EditorHarness("mnuEditMessage", "frmMessage") { open(); }

    void go(int number)
    {
        type("txtGoto", QString::number(number));
        click("cmdGoto");
    }
};

} // namespace

class TstMessageEditor : public QObject {
    Q_OBJECT

  private slots:
    void showsTheFirstMessage();
    void captions_data();
    void captions();
    void browsingLeavesTheStoredBytes();
    void typedLineIsStoredTrimmedThroughCodePage();
    void moves_data();
    void moves();
    void movesFromShownRecordAfterLookups();
    void insert_data();
    void insert();
    void discardRestoresStoredValues();
    void failedSaveKeepsEdits();
    void closingSaves_data();
    void closingSaves();
};

void TstMessageEditor::showsTheFirstMessage()
{
    Editor e;
    const Row first = *stored(e.game(), 1);
    QCOMPARE(e.text("txtNumber"), QStringLiteral("1"));
    QCOMPARE(e.text("txtMessageLine1"), shownLine(first, 0));
    QCOMPARE(e.text("txtMessageLine2"), shownLine(first, 1));
    QCOMPARE(e.text("txtMessageLine3"), shownLine(first, 2));
    QVERIFY(!e.text("txtMessageLine1").isEmpty());
    QCOMPARE(e.text("txtGoto"), QStringLiteral("1"));
    QVERIFY(e.messages().empty());
}

void TstMessageEditor::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("limit");
    const char* const buttons[][2] = {
        {"cmdGoto", "&Goto"},     {"cmdFirst", "Fi&rst"}, {"cmdPrevious", "&Previous"},
        {"cmdNext", "&Next"},     {"cmdLast", "&Last"},   {"cmdInsert", "&Insert"},
        {"cmdDelete", "&Delete"}, {"cmdSave", "&Save"},   {"cmdDiscard", "Dis&card"},
    };
    for (const auto& b : buttons)
        QTest::newRow(b[0]) << QString::fromLatin1(b[0]) << QString::fromLatin1(b[1]) << 0;
    QTest::newRow("txtGoto") << "txtGoto" << QString() << 5;
    QTest::newRow("txtNumber") << "txtNumber"
                               << "Number" << 5;
    QTest::newRow("txtMessageLine1") << "txtMessageLine1"
                                     << "Line 1" << 74;
    QTest::newRow("txtMessageLine2") << "txtMessageLine2"
                                     << "Line 2" << 74;
    QTest::newRow("txtMessageLine3") << "txtMessageLine3"
                                     << "Line 3" << 74;
}

void TstMessageEditor::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, limit);
    Editor e;
    if (limit == 0) {
        auto* b = e.w->findChild<QPushButton*>(name);
        QVERIFY(b && b->isVisible());
        QCOMPARE(b->text(), caption);
        return;
    }
    auto* box = e.w->findChild<QLineEdit*>(name);
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->maxLength(), limit);
    if (caption.isEmpty())
        return;
    bool found = false;
    for (QLabel* l : e.w->findChildren<QLabel*>())
        if (l->text() == caption && l->isVisible()) {
            found = true;
            QCOMPARE(l->font().bold(), name == QLatin1String("txtNumber"));
        }
    QVERIFY2(found, qPrintable(caption));
}

void TstMessageEditor::browsingLeavesTheStoredBytes()
{
    Editor e;
    const Row one = *stored(e.game(), 1);
    const Row two = *stored(e.game(), 2);
    QVERIFY(normalized(one) != one); // stored padded with NULs, not as the editor writes
    e.click("cmdNext");
    QCOMPARE(e.text("txtNumber"), QStringLiteral("2"));
    QCOMPARE(*stored(e.game(), 1), one);
    QCOMPARE(*stored(e.game(), 2), two);
    e.click("cmdPrevious");
    QCOMPARE(e.text("txtNumber"), QStringLiteral("1"));
    QCOMPARE(*stored(e.game(), 2), two);
    QCOMPARE(openBytes(*stored(e.game(), 2)), openBytes(two));
    QVERIFY(e.messages().empty());
}

void TstMessageEditor::typedLineIsStoredTrimmedThroughCodePage()
{
    Editor e;
    e.type("txtMessageLine2", QStringLiteral("H\u00e9llo   "));
    e.type("txtMessageLine3", QString());
    e.click("cmdSave");
    const Row row = *stored(e.game(), 1);
    QCOMPARE(line(row, 1), std::string("H\x82llo") + '\0' + std::string(68, ' '));
    QCOMPARE(line(row, 2), std::string(1, '\0') + std::string(73, ' '));
    QCOMPARE(e.text("txtMessageLine2"), QStringLiteral("H\u00e9llo"));
    QVERIFY(e.messages().empty());
}

void TstMessageEditor::moves_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("gotoText");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("message");
    QTest::newRow("first") << 52 << "cmdFirst" << QString() << 1 << QString();
    QTest::newRow("previous") << 52 << "cmdPrevious" << QString() << 51 << QString();
    QTest::newRow("next") << 52 << "cmdNext" << QString() << 53 << QString();
    QTest::newRow("last") << 52 << "cmdLast" << QString() << 100 << QString();
    QTest::newRow("goto") << 52 << "cmdGoto"
                          << "77" << 77 << QString();
    QTest::newRow("goto reads the leading number") << 52 << "cmdGoto"
                                                   << "8x1" << 8 << QString();
    QTest::newRow("goto a missing number")
        << 52 << "cmdGoto"
        << "4321" << 52 << QString::fromStdString("cmdGoto_Click(), BGETEQUAL, Message, Error: " + kNotFound);
    QTest::newRow("next past the end")
        << 100 << "cmdNext" << QString() << 100
        << QString::fromStdString("cmdNext_Click, BGETNEXT, Message, Error: " + kEndOfFile);
    QTest::newRow("previous before the start")
        << 1 << "cmdPrevious" << QString() << 1
        << QString::fromStdString("cmdPrevious_Click, BGETPREVIOUS, Message, Error: " + kEndOfFile);
}

void TstMessageEditor::moves()
{
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(QString, gotoText);
    QFETCH(int, shown);
    QFETCH(QString, message);
    Editor e;
    e.go(start);
    const Row before = *stored(e.game(), start);
    if (!gotoText.isNull())
        e.type("txtGoto", gotoText);
    e.click(button.toLatin1().constData());
    QCOMPARE(e.text("txtNumber"), QString::number(shown));
    QCOMPARE(e.text("txtMessageLine1"), shownLine(*stored(e.game(), shown), 0));
    // Leaving a message with nothing typed, or failing to, writes nothing.
    QCOMPARE(*stored(e.game(), start), before);
    std::vector<std::string> expected;
    if (!message.isEmpty())
        expected.push_back(message.toStdString());
    QCOMPARE(e.messages(), expected);
}

void TstMessageEditor::movesFromShownRecordAfterLookups()
{
    Editor e;
    e.go(10);
    // Lookups and other windows move the shared file position.
    QVERIFY(!GetMessageName(e.game(), 60, 1).value.empty());
    e.click("cmdNext");
    QCOMPARE(e.text("txtNumber"), QStringLiteral("11"));
    QVERIFY(!GetMessageName(e.game(), 80, 2).value.empty());
    e.click("cmdPrevious");
    QCOMPARE(e.text("txtNumber"), QStringLiteral("10"));
    QVERIFY(e.messages().empty());
}

void TstMessageEditor::insert_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("created");
    QTest::addColumn<QString>("message");
    QTest::newRow("copy under a new number") << "500" << 500 << QString();
    QTest::newRow("number wider than the box") << "123456" << 123456 << QString();
    QTest::newRow("default answer names an existing message")
        << "11" << 0 << QString::fromStdString("cmdInsert, BINSERT, Error: " + kDuplicate);
    QTest::newRow("cancel") << "" << 0 << QString();
    QTest::newRow("beyond 32 bits") << "3000000000" << 0 << QString::fromStdString(kOverflow);
}

void TstMessageEditor::insert()
{
    QFETCH(QString, answer);
    QFETCH(int, created);
    QFETCH(QString, message);
    Editor e;
    e.go(10);
    const Row ten = *stored(e.game(), 10);
    const Row eleven = *stored(e.game(), 11);
    e.type("txtMessageLine1", QStringLiteral("Typed before the insert"));
    e.t.prompter().answerInput(answer.toStdString());
    e.click("cmdInsert");

    const auto inputs = e.t.prompter().shown;
    const auto asked =
        std::find_if(inputs.begin(), inputs.end(), [](const auto& s) { return s.kind == Kind::Input; });
    QVERIFY(asked != inputs.end());
    QCOMPARE(asked->text, std::string("New Message Number:"));
    QCOMPARE(asked->title, std::string("Insert"));
    QCOMPARE(asked->defaultValue, std::string("11"));

    // The shown message was saved before the question.
    Row saved = ten;
    const std::string typed = editorText("Typed before the insert", LineLength);
    std::copy(typed.begin(), typed.end(), saved.begin() + static_cast<long>(LineOffsets[0]));
    QCOMPARE(*stored(e.game(), 10), saved);
    QCOMPARE(*stored(e.game(), 11), eleven);

    std::vector<std::string> expected;
    if (!message.isEmpty())
        expected.push_back(message.toStdString());
    QCOMPARE(e.messages(), expected);
    if (created == 0) {
        QCOMPARE(e.text("txtNumber"), QStringLiteral("10"));
        QCOMPARE(e.text("txtMessageLine1"), QStringLiteral("Typed before the insert"));
        QCOMPARE(messageCount(e.game()), 100);
        return;
    }
    // A copy of the shown message under the new number, shown whole.
    QCOMPARE(e.text("txtNumber"), QString::number(created));
    Row copy = saved;
    const auto n = static_cast<std::uint32_t>(created);
    for (std::size_t i = 0; i < 4; ++i)
        copy[i] = static_cast<std::uint8_t>(n >> (8 * i));
    QCOMPARE(*stored(e.game(), created), copy);
    QCOMPARE(messageCount(e.game()), 101);
    e.click("cmdSave");
    QVERIFY(e.messages().empty());
    QCOMPARE(e.text("txtNumber"), QString::number(created));
}

void TstMessageEditor::discardRestoresStoredValues()
{
    Editor e;
    e.go(12);
    const Row before = *stored(e.game(), 12);
    const QString original = e.text("txtMessageLine1");
    e.type("txtMessageLine1", QStringLiteral("scratch"));
    e.click("cmdDiscard");
    QCOMPARE(e.text("txtMessageLine1"), original);
    QCOMPARE(*stored(e.game(), 12), before);
    QVERIFY(e.messages().empty());
}

void TstMessageEditor::failedSaveKeepsEdits()
{
    Editor e;
    e.go(20);
    const Row next = *stored(e.game(), 21);
    e.type("txtMessageLine1", QStringLiteral("kept"));
    removeBehindTheWindow(e.game(), 20);
    const std::string saveError = "Save Error, BGETEQUAL, Message, Error: " + kNotFound;

    // Each step that saves first stops: the edit stays, nothing moves.
    e.click("cmdNext");
    e.click("cmdInsert");
    e.click("cmdSave");
    QVERIFY(!e.t.mainWindow().closeWindow(QStringLiteral("frmMessage")));
    QCOMPARE(e.messages(), std::vector<std::string>(4, saveError));
    QVERIFY(e.t.prompter().texts(Kind::Input).empty());
    QCOMPARE(e.t.mainWindow().window(QStringLiteral("frmMessage")), e.w);
    QCOMPARE(e.text("txtNumber"), QStringLiteral("20"));
    QCOMPARE(e.text("txtMessageLine1"), QStringLiteral("kept"));
    QCOMPARE(*stored(e.game(), 21), next);
    QVERIFY(!stored(e.game(), 20));

    // Discard drops the edit; with the message gone there is nothing left to save.
    e.t.prompter().clear();
    e.click("cmdDiscard");
    QCOMPARE(e.messages(),
             std::vector<std::string>{"cmdGoto_Click(), BGETEQUAL, Message, Error: " + kNotFound});
    QVERIFY(e.t.mainWindow().closeWindow(QStringLiteral("frmMessage")));
    QCOMPARE(e.messages().size(), std::size_t(1));
    QVERIFY(!stored(e.game(), 20));
}

void TstMessageEditor::closingSaves_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << "close";
    QTest::newRow("menu opens it afresh") << "menu";
    QTest::newRow("every window closed") << "unload";
}

void TstMessageEditor::closingSaves()
{
    QFETCH(QString, how);
    Editor e;
    e.go(30);
    e.type("txtMessageLine3", QStringLiteral("Saved on the way out"));
    MainWindow& mw = e.t.mainWindow();
    if (how == QLatin1String("close"))
        QVERIFY(mw.closeWindow(QStringLiteral("frmMessage")));
    else if (how == QLatin1String("menu"))
        e.open();
    else
        mw.UnloadAllExcept(QStringLiteral("none"));
    QCOMPARE(line(*stored(e.game(), 30), 2), editorText("Saved on the way out", LineLength));
    QVERIFY(e.messages().empty());
    if (how == QLatin1String("menu"))
        QCOMPARE(e.text("txtNumber"), QStringLiteral("1"));
    else
        QVERIFY(!mw.window(QStringLiteral("frmMessage")));
}

GVT_WINDOW_TEST(TstMessageEditor)
#include "tst_messageeditor.moc"
