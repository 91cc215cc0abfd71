// One-line boxes that hold stored text: what they show is what they store.
#include "core/base/codecs.h"
#include "core/game/datfile.h"
#include "core/game/game.h"
#include "core/storage/status.h"
#include "gui/editors/storedtextguard.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"
#include "support/unannounced.h"

#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>

#include <functional>
#include <string>

using namespace gvt;
using gvt::test::TestGame;

namespace {

// The first record of a file as it is stored now.
WorkingRecord& firstStored(Game& game, FileId id)
{
    // The record handed back belongs to the game, and a later read of the same kind refills it.
    // Copy what has to outlast the next call, as storedText does. A failure ends the run through
    // qFatal, because QCOMPARE returns without a value and so cannot stand in a function that
    // returns one.
    DatFile& f = game.file(id);
    if (f.call(game.recordManager(), op::GetFirst) != status::Ok)
        qFatal("no first record");
    game.rowToRecord(id);
    return game.record(fileDef(id).record);
}

std::string storedText(Game& game, FileId id, const char* field)
{
    return cutAtNul(firstStored(game, id).text(field));
}

void changeFirst(Game& game, FileId id, const std::function<void(WorkingRecord&)>& change)
{
    // The change is made in the record, recordToRow carries it back to the file's buffer, and
    // Update writes that buffer. Update is given no key, so nothing may move the file's position
    // between firstStored and the write.
    change(firstStored(game, id));
    game.recordToRow(id);
    QCOMPARE(gvt::test::writeUnannounced(game.recordManager(), game.file(id), op::Update), status::Ok);
}

// Types text key by key, characters beyond ASCII included.
void typeKeys(QLineEdit* box, const QString& text)
{
    // Goes through the text one QChar at a time. A character beyond 16 bits, such as an emoji,
    // would arrive as two halves, so the tests paste those instead of typing them. Beyond ASCII
    // there is no key code to press, so the event carries just the text.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void paste(QLineEdit* box, const QString& text)
{
    // Goes through the real clipboard and the box's own paste, so the text lands at the cursor and
    // replaces a selection, as it would for a person.
    QApplication::clipboard()->setText(text);
    box->setFocus();
    box->paste();
}

// Opens a form from its menu entry and leaves one of its boxes focused, in view and empty. The
// form starts on the file's first record, which is why storedText can read back what save() wrote.
struct Open {
    TestGame t;
    QWidget* w = nullptr;
    QLineEdit* box = nullptr;

    Open(const QString& menu, const QString& form, const QString& boxName)
    {
        t.mainWindow().resize(1100, 800);
        t.mainWindow().findChild<QAction*>(menu)->trigger();
        w = t.mainWindow().window(form);
        if (!w || !(box = w->findChild<QLineEdit*>(boxName)))
            qFatal("no box %s", qPrintable(boxName));
        // The box's tab in front, so the box shows.
        for (QWidget* p = box; p && p != w; p = p->parentWidget()) {
            // A QTabWidget keeps its pages in an inner stack, so the tab widget is the grandparent
            // of a page, not its parent. The indexOf check makes sure p is a page. The walk goes
            // on up to the form, so a box inside nested tabs comes to the front as well.
            if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget()
                                                                         : nullptr))
                if (tabs->indexOf(p) >= 0)
                    tabs->setCurrentWidget(p);
        }
        box->setFocus();
        // Emptied by keys, as a person would do it, so the texts the tests expect do not depend on
        // the demo record.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
    }
    void save() { w->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click(); }
};

} // namespace

class TstStoredText : public QObject {
    Q_OBJECT
  private slots:
    // QtTest does not run a slot whose name ends in _data as a test of its own, so this one can
    // sit among the slots and serve two tests as their shared table.
    void boxes_data();
    void pastedBreaksAndTabsBecomeSpaces_data() { boxes_data(); }
    void pastedBreaksAndTabsBecomeSpaces();
    void charactersTheGameCannotHoldAreRefused_data() { boxes_data(); }
    void charactersTheGameCannotHoldAreRefused();
    void storedControlCharactersStayAsTheyAre();
    void abilityNamesTakeAnyCharacterOnOneLine();
};

void TstStoredText::boxes_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("field");
    // The file travels as an int and is cast back to FileId in the tests. The last column is the
    // field of the record in which the box's text is expected after a save.
    auto row = [](const char* name, const char* menu, const char* form, const char* box, FileId file,
                  const char* field) {
        QTest::newRow(name) << QString::fromLatin1(menu) << QString::fromLatin1(form)
                            << QString::fromLatin1(box) << static_cast<int>(file)
                            << QString::fromLatin1(field);
    };
    row("item description", "mnuEditItem", "frmItem", "txtDesc1", FileId::Item, "Desc 1");
    row("item name", "mnuEditItem", "frmItem", "txtName", FileId::Item, "Name");
    row("message line", "mnuEditMessage", "frmMessage", "txtMessageLine2", FileId::Message, "Line 2");
    row("action text", "mnuEditAction", "frmAction", "txtUserToRoom", FileId::Action, "User to Room");
}

void TstStoredText::pastedBreaksAndTabsBecomeSpaces()
{
    QFETCH(QString, menu);
    QFETCH(QString, form);
    QFETCH(QString, box);
    QFETCH(int, file);
    QFETCH(QString, field);
    Open o(menu, form, box);

    // Each break character becomes one space: \n gives one, \r\n gives two. The length stays the
    // same, 3 + 1 + 3 + 2 + 5 = 14, and the cursor ends there.
    paste(o.box, QStringLiteral("one\ntwo\r\nthree"));
    QCOMPARE(o.box->text(), QStringLiteral("one two  three"));
    QCOMPARE(o.box->cursorPosition(), 14);
    // Typed after the paste, at the cursor; a tab pasted in the middle.
    QTest::keyClick(o.box, '!');
    o.box->setCursorPosition(3);
    paste(o.box, QStringLiteral("\t"));
    QCOMPARE(o.box->text(), QStringLiteral("one  two  three!"));
    // Turning a break or a tab into a space counts as a change, not a refusal, so no hint appears.
    QVERIFY(storedTextHint(o.box).isEmpty());

    o.save();
    QCOMPARE(o.t.prompter().messages(), std::vector<std::string>{});
    QCOMPARE(storedText(o.t.game(), static_cast<FileId>(file), field.toLatin1().constData()),
             std::string("one  two  three!"));
}

void TstStoredText::charactersTheGameCannotHoldAreRefused()
{
    QFETCH(QString, menu);
    QFETCH(QString, form);
    QFETCH(QString, box);
    QFETCH(int, file);
    QFETCH(QString, field);
    Open o(menu, form, box);

    // Code page 437 holds "é" and "░"; it has no check mark.
    typeKeys(o.box, QStringLiteral("aé✓░"));
    QCOMPARE(o.box->text(), QStringLiteral("aé░"));
    QCOMPARE(o.box->cursorPosition(), 3);
    const QString one = QStringLiteral("Left out: \"✓\" is not in the game's character set.");
    QCOMPARE(storedTextHint(o.box), one);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), one);
    QWidget* frame = o.box;
    // Climbs from the box to the frame around the editor, so the layout check covers the whole
    // window while the hint is up.
    while (frame && !qobject_cast<QMdiSubWindow*>(frame))
        frame = frame->parentWidget();
    QVERIFY(frame);
    const QStringList faults = gvt::test::layoutFaults(frame);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The hint is a window of its own over the editor: both, as on screen.
    QPixmap shot = o.t.mainWindow().grab();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Qt gives its tooltip label this object name. A grab of the main window leaves out other
        // top-level windows, so the tooltip is grabbed by itself and painted in at its place on
        // the screen.
        if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible()) {
            QPainter painter(&shot);
            painter.drawPixmap(o.t.mainWindow().mapFromGlobal(top->pos()), top->grab());
        }
    }
    QDir().mkpath(QDir::temp().filePath(QStringLiteral("gvt-screens")));
    shot.save(QDir::temp().filePath(QStringLiteral("gvt-screens/storedtext-hint-%1.png").arg(box)));

    // A paste keeps what fits, in place.
    o.box->setCursorPosition(1);
    paste(o.box, QStringLiteral("€b✓c€😀"));
    QCOMPARE(o.box->text(), QStringLiteral("abcé░"));
    QCOMPARE(o.box->cursorPosition(), 3);
    // The hint is about this paste alone. It names a refused character once, in order of first
    // appearance, although the euro sign was pasted twice, and it treats the emoji as one
    // character, not as two halves.
    QCOMPARE(storedTextHint(o.box),
             QStringLiteral("Left out: \"€\", \"✓\", \"😀\" are not in the game's character set."));

    o.save();
    QCOMPARE(o.t.prompter().messages(), std::vector<std::string>{});
    // The bytes are code page 437: é is 0x82 and ░ is 0xB0.
    QCOMPARE(storedText(o.t.game(), static_cast<FileId>(file), field.toLatin1().constData()),
             std::string("abc\x82\xB0"));
}

void TstStoredText::storedControlCharactersStayAsTheyAre()
{
    TestGame t;
    // Has to come before the window opens, so that the editor loads the changed line. The form
    // starts on the first record, the one changed here.
    changeFirst(t.game(), FileId::Message,
                [](WorkingRecord& r) { r.setText("Line 1", editorText("a\tb\rc\x1b[1m", 74)); });
    t.mainWindow().findChild<QAction*>(QStringLiteral("mnuEditMessage"))->trigger();
    auto* box = t.mainWindow()
                    .window(QStringLiteral("frmMessage"))
                    ->findChild<QLineEdit*>(QStringLiteral("txtMessageLine1"));
    QCOMPARE(box->text(), QStringLiteral("a\tb\rc\x1b[1m"));

    // Typing beside them and pasting a line break elsewhere leaves them be.
    box->setFocus();
    box->end(false);
    QTest::keyClick(box, 'x');
    box->setCursorPosition(1);
    // The pasted break becomes a space, while the tab, the CR and the escape already in the box
    // stay. The rule applies to text coming in, not to text that was loaded.
    paste(box, QStringLiteral("\n"));
    QCOMPARE(box->text(), QStringLiteral("a \tb\rc\x1b[1mx"));
    t.mainWindow()
        .window(QStringLiteral("frmMessage"))
        ->findChild<QPushButton*>(QStringLiteral("cmdSave"))
        ->click();
    QCOMPARE(storedText(t.game(), FileId::Message, "Line 1"), std::string("a \tb\rc\x1b[1mx"));
}

// This box takes the check mark that the boxes above refuse, but it still turns line breaks into
// spaces.
void TstStoredText::abilityNamesTakeAnyCharacterOnOneLine()
{
    TestGame t;
    // Set before the menu entry is triggered, so that a yes/no question asked on opening gets a
    // yes.
    t.prompter().setDefaultYesNo(true);
    t.mainWindow().findChild<QAction*>(QStringLiteral("mnuAbilityEditor"))->trigger();
    auto* name = t.mainWindow()
                     .window(QStringLiteral("frmAbilityEdit"))
                     ->findChild<QLineEdit*>(QStringLiteral("txtName"));
    QVERIFY(name);
    name->selectAll();
    paste(name, QStringLiteral("Fire\r\n✓"));
    QCOMPARE(name->text(), QStringLiteral("Fire  ✓"));
    QVERIFY(storedTextHint(name).isEmpty());
}

GVT_WINDOW_TEST(TstStoredText)
#include "tst_storedtext.moc"
