/*
 * Tests the textblock editor, its preview window and the quest organizer through their widgets. A
 * textblock row is handled here as raw bytes: a 24-byte head, then the encoded text. storeText and
 * storedText go straight to the file, while Editor works the window, so a test can plant bytes,
 * let the editor load and save them, and compare the result with the file. The editor reads a row
 * when it moves to it, so text planted with storeText must be followed by go(). Messages pile up
 * in the prompter until cleared, which is why tests that provoke several clear it between steps.
 */
#include "core/editing/textblockrecord.h"
#include "core/records/textblockcodec.h"
#include "core/storage/status.h"
#include "core/text/ansiscreen.h"
#include "gui/text/ansitextbox.h"
#include "gui/text/previewwindow.h"
#include "support/editorharness.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"
#include "support/unannounced.h"

#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <fstream>
#include <optional>

using namespace gvt;

namespace {

const std::string kOverflow = "Error 6, Overflow -- One of your values is too large";

// Gives the whole row, head and encoded text, or nothing if the lookup does not succeed. Part
// comes before number here, while Editor::go takes the block first and the part second.
std::optional<std::string> storedRow(Game& game, int part, int number)
{
    DatFile& f = game.file(FileId::Textblock);
    const KeyBuffer key = textblockKey(game, part, number);
    if (f.call(game.recordManager(), op::GetEqual, key.data(), 255) != status::Ok)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(f.buffer.data()), 2024);
}

// Puts the stored form of `text` into a row behind the editor's back.
void storeText(Game& game, int part, int number, const std::string& text)
{
    DatFile& f = game.file(FileId::Textblock);
    const KeyBuffer key = textblockKey(game, part, number);
    // The read fills the buffer and finds the row that Update then replaces, so the block must
    // already exist. Only the bytes from 24 on are overwritten; the head goes back as it was read.
    QCOMPARE(f.call(game.recordManager(), op::GetEqual, key.data(), 255), status::Ok);
    const std::string data = encodeTextblock(text);
    std::copy(data.begin(), data.end(), f.buffer.begin() + 24);
    QCOMPARE(gvt::test::writeUnannounced(game.recordManager(), f, op::Update), status::Ok);
}

std::string storedText(Game& game, int part, int number)
{
    const auto row = storedRow(game, part, number);
    // A missing row gives a text of its own, so a failed comparison says what happened instead of
    // dereferencing an empty optional.
    return row ? decodeTextblock(row->substr(24)) : std::string("(missing)");
}

class Editor : public gvt::test::EditorHarness {
  public:
    // The window opens in the constructor, so a test has no separate open step, and block 1 is
    // already loaded when it starts.
    Editor() : EditorHarness("mnuEditTextblock", "frmTextblock") { open(); }

    AnsiTextBox* textBox() const { return w->findChild<AnsiTextBox*>(QStringLiteral("txtAnsi")); }
    void go(int block, int part = 0)
    {
        type("txtGotoBlock", QString::number(block));
        type("txtGotoPart", QString::number(part));
        click("cmdGoto");
    }
    PreviewWindow* preview()
    {
        // Null when the preview is not open, which the first test uses to see it close along with
        // the editor.
        return qobject_cast<PreviewWindow*>(t.mainWindow().window(QStringLiteral("frmPreview")));
    }
};

} // namespace

class TstTextblockEditor : public QObject {
    Q_OBJECT

  private slots:
    void opensWithThePreview();
    void everyByteSurvivesBrowsing();
    void enterAndButtonsInsertTheirBytes();
    void typingStopsAtTheLimitAndAPasteTooLongIsRefused();
    void movesAndTheirMessages();
    void jumpsThroughTheNavigatorAndAlongTheLink();
    void questOrganizer();
    void screenshots();
};

void TstTextblockEditor::opensWithThePreview()
{
    Editor e;
    QVERIFY(e.w);
    QCOMPARE(e.w->windowTitle(), QStringLiteral("Textblock Editor"));
    QCOMPARE(e.text("txtNumber"), QStringLiteral("1"));
    QCOMPARE(e.text("txtPart"), QStringLiteral("0"));
    QCOMPARE(e.text("txtGotoBlock"), QStringLiteral("0"));
    QVERIFY(e.preview());
    QCOMPARE(e.preview()->windowTitle(), QStringLiteral("Preview Window"));
    QVERIFY(e.messages().empty());
    // Closing the editor closes the preview.
    QVERIFY(e.t.mainWindow().closeWindow(QStringLiteral("frmTextblock")));
    QVERIFY(!e.preview());
}

void TstTextblockEditor::everyByteSurvivesBrowsing()
{
    Editor e;
    // Holds the three line ends, CR LF, lone LF and lone CR, then an escape code, a tab, byte 1
    // and some high bytes. The tail reads as CR, CR LF, LF, CR, so a conversion that pairs the
    // wrong neighbours would change it.
    const std::string text = std::string("A\r\nB\nC\rD\x1b[1;31mE\t\x01") + "\x80\xB0\xDB\xDF" + "\r\r\n\n\r";
    storeText(e.game(), 0, 5, text);
    const std::string before = *storedRow(e.game(), 0, 5);
    e.go(5);
    const QString shown = e.textBox()->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("\u2190[1;31m"))); // ESC shown as an arrow
    QVERIFY(shown.contains(QChar(0x2591)));                  // 176, a shade
    // All three line ends start a new line on screen, but a lone LF also shows U+25D9 and a lone
    // CR shows U+266A. Those pictures are how the editor can tell the three apart when it turns
    // the text back into bytes.
    QVERIFY(shown.startsWith(QStringLiteral("A\nB\u25D9\nC\u266A\nD")));
    e.click("cmdNext");
    e.click("cmdPrevious");
    e.click("cmdSave");
    e.click("cmdNext");
    QVERIFY(e.messages().empty());
    // The raw rows are compared, not the decoded text, so a change in the head or in the encoding
    // would be caught too.
    QCOMPARE(*storedRow(e.game(), 0, 5), before);
}

void TstTextblockEditor::enterAndButtonsInsertTheirBytes()
{
    Editor e;
    e.go(6);
    AnsiTextBox* box = e.textBox();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, QStringLiteral("ab"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("c"));
    // This button inserts a lone LF, while the Return key above gives CR LF. The two must stay
    // different in the stored text.
    e.click("cmdSeperate");
    e.click("AnsiBRed");
    // With the box ticked, AnsiRed gives code 41, a red background. AnsiWhite after it still gives
    // 1;37, a text colour.
    e.w->findChild<QCheckBox*>(QStringLiteral("chkBGColor"))->setChecked(true);
    e.click("AnsiRed");
    e.click("AnsiWhite");
    e.click("cmdAnsiResetCode");
    // At the start of the text, with a selection that stays.
    QTextCursor c = box->textCursor();
    // The anchor ends at 1 and the cursor at 0, so the a is selected backwards. The button inserts
    // at the cursor and does not replace the selection: the saved text begins with the LF and
    // still has its a.
    c.setPosition(1);
    c.setPosition(0, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
    e.click("cmdSeperate");
    QCOMPARE(box->textCursor().position(), 2); // after the picture and its break
    e.click("cmdSave");
    QCOMPARE(storedText(e.game(), 0, 6), std::string("\nab\r\nc\n\x1b[1;31m\x1b[0;41m\x1b[1;37m\x1b[0m"));
    QVERIFY(e.messages().empty());
}

void TstTextblockEditor::typingStopsAtTheLimitAndAPasteTooLongIsRefused()
{
    Editor e;
    e.go(7);
    const std::string before = *storedRow(e.game(), 0, 7);
    AnsiTextBox* box = e.textBox();
    // 1995 characters leave room for four more: the line break takes two and the pasted "ab" the
    // other two. The typed y and z are then dropped without a message.
    box->setStoredText(std::string(1995, 'x'));
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return); // CR LF: 1997
    QApplication::clipboard()->setText(QStringLiteral("ab"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); // 1999
    QTest::keyClicks(box, QStringLiteral("yz"));
    const std::string full = std::string(1995, 'x') + "\r\nab";
    QCOMPARE(box->storedText(), full);
    QVERIFY(e.messages().empty());

    // A paste or a colour that would pass the limit is refused whole, with
    // the limit named, and the text stays as it was.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    e.click("AnsiRed");
    const std::string limit = "A textblock holds at most 1999 characters (a line break counts as two); this "
                              "text would hold ";
    // The figures are the lengths the text would have had: 1999 + 6 for "pasted", and 1999 + 7 for
    // the colour code, which is an escape character and six more.
    QCOMPARE(e.messages(), (std::vector<std::string>{limit + "2005. Nothing was pasted.",
                                                     limit + "2006. Nothing was inserted."}));
    QCOMPARE(box->storedText(), full);
    // The refusals and the typing have touched just the box; the row is still as it was loaded.
    QCOMPARE(*storedRow(e.game(), 0, 7), before);

    // A paste over a selection counts what it replaces.
    QTextCursor c = box->textCursor();
    c.movePosition(QTextCursor::End);
    // The selection is the final "ab". Replacing it leaves 1999 - 2 + 2 = 1999, so this paste is
    // allowed although the text is full.
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
    box->setTextCursor(c);
    QApplication::clipboard()->setText(QStringLiteral("cd"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    e.t.prompter().clear();
    e.click("cmdSave");
    QVERIFY(e.messages().empty());
    QCOMPARE(storedText(e.game(), 0, 7), std::string(1995, 'x') + "\r\ncd");
}

// A move that cannot be made gives one message and leaves the shown block where it was.
void TstTextblockEditor::movesAndTheirMessages()
{
    Editor e;
    e.click("cmdLast");
    const QString last = e.text("txtNumber");
    e.click("cmdNext");
    QCOMPARE(e.messages(), std::vector<std::string>{"You are at the last record!"});
    QCOMPARE(e.text("txtNumber"), last);
    e.t.prompter().clear();
    // 9999 is small enough to look up and is simply not there. 99999 further down is too large a
    // value and gets the overflow message instead.
    e.go(9999);
    QCOMPARE(e.messages(), std::vector<std::string>{"Record not found."});
    QCOMPARE(e.text("txtNumber"), last);
    e.t.prompter().clear();
    e.go(99999);
    QCOMPARE(e.messages(), std::vector<std::string>{kOverflow});
}

void TstTextblockEditor::jumpsThroughTheNavigatorAndAlongTheLink()
{
    Editor e;
    QVERIFY(e.t.mainWindow().navigator().canOpen(FileId::Textblock));
    // The editor is already open, so the jump moves it to block 2 rather than starting a second
    // one.
    QVERIFY(e.t.mainWindow().navigator().open(FileId::Textblock, 2));
    QCOMPARE(e.text("txtNumber"), QStringLiteral("2"));
    e.type("txtLinkTo", QStringLiteral("12"));
    e.click("cmdGotoLinko");
    QCOMPARE(e.text("txtNumber"), QStringLiteral("12"));
    QCOMPARE(e.text("txtPart"), QStringLiteral("0"));
    // Following the link also saved block 2, as no save was clicked. The link sits in bytes 20 to
    // 23 of the head, low byte first, so 12 is 0C 00 00 00. The length 4 is given because the
    // string would otherwise end at its first zero byte.
    QCOMPARE(storedRow(e.game(), 0, 2)->substr(20, 4), std::string("\x0C\x00\x00\x00", 4));
    // The preview follows every row shown.
    storeText(e.game(), 0, 3, "\x1b[1;33m\xC9\xCD\xBB");
    e.go(3);
    // The escape code takes up no cell, so the first box character lands in the corner. 1;33 is
    // bold yellow, shown at full brightness.
    const AnsiCell& corner = e.preview()->screen().cell(0, 0);
    QCOMPARE(corner.code, std::uint8_t{0xC9});
    QCOMPARE(corner.fg, (Rgb{255, 255, 0}));
    QVERIFY(e.messages().empty());
}

// Opens the organizer without its file first, which gives a message naming the path, and then with
// a small file written by the test.
void TstTextblockEditor::questOrganizer()
{
    gvt::test::TestGame t;
    MainWindow& mw = t.mainWindow();
    mw.openWindow(QStringLiteral("frmQuests"));
    const std::string path = t.folder() + "GVT-Quests.txt";
    QCOMPARE(t.prompter().messages(), std::vector<std::string>{path + " was not found."});
    t.prompter().clear();
    {
        std::ofstream out(path, std::ios::binary);
        // The number of dashes gives the depth of a heading. A line with bars holds block, part,
        // link target and description, and goes under the last heading. A leading apostrophe marks
        // a note and is not shown.
        out << "-Quest A\r\n--Step 1\r\n20|1|15|Greeting\r\n'note\r\n";
    }
    QWidget* w = mw.openWindow(QStringLiteral("frmQuests"));
    QVERIFY(w);
    QVERIFY(t.prompter().messages().empty());
    auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("tvwQuests"));
    QTreeWidgetItem* step = tree->topLevelItem(0)->child(0)->child(0);
    QCOMPARE(step->text(0), QStringLiteral("Step 1"));
    QCOMPARE(step->child(0)->text(0), QStringLiteral("20 - p1 --> 15"));
    QCOMPARE(step->child(1)->text(0), QStringLiteral("note"));
    tree->setCurrentItem(step->child(0));
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblTextNum"))->text(), QStringLiteral("20"));
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblPartNum"))->text(), QStringLiteral("1"));
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblLinksTo"))->text(), QStringLiteral("15"));
    QCOMPARE(w->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"))->toPlainText(),
             QStringLiteral("Greeting"));
    tree->setCurrentItem(step);
    QCOMPARE(w->windowTitle(), QStringLiteral("Quest Organizer -- Step 1"));
    // The buttons act on the selected entry, so the selection goes back from the step to the link
    // line before they are clicked.
    tree->setCurrentItem(step->child(0));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdEditLink2")), Qt::LeftButton);
    QWidget* editor = mw.window(QStringLiteral("frmTextblock"));
    QVERIFY(editor);
    QCOMPARE(editor->findChild<QLineEdit*>(QStringLiteral("txtNumber"))->text(), QStringLiteral("15"));
    // The first button went to the link's target, block 15. This one goes to the block itself, 20
    // part 1, and the textblock editor already open is used again.
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdEdit")), Qt::LeftButton);
    QCOMPARE(editor->findChild<QLineEdit*>(QStringLiteral("txtNumber"))->text(), QStringLiteral("20"));
    QCOMPARE(editor->findChild<QLineEdit*>(QStringLiteral("txtPart"))->text(), QStringLiteral("1"));
    QVERIFY(t.prompter().messages().empty());
    GVT_VERIFY_SCREENSHOT(*mw.subWindow(QStringLiteral("frmQuests")), QStringLiteral("frmQuests"));
}

void TstTextblockEditor::screenshots()
{
    Editor e;
    // The demo world's last blocks are framed banners.
    const std::string banner = std::string("\x1b[2J\x1b[1;34m\xC9") + std::string(20, '\xCD') +
                               "\xBB\n\xBA  \x1b[1;33mWelcome, traveller\x1b[1;34m\xBA\n\xC8" +
                               std::string(20, '\xCD') + "\xBC\n\x1b[0;37m" +
                               "\xB0\xB0\xB1\xB1\xB2\xB2\xDB\xDB" +
                               "\x1b[1;31m Red \x1b[0;32mgreen \x1b[1;36;44m cyan on blue \x1b[0;40m\n";
    storeText(e.game(), 0, 8, banner);
    e.go(8);
    e.click("ShowPreview");
    const AnsiScreen& s = e.preview()->screen();
    QCOMPARE(s.cell(0, 0).code, std::uint8_t{0xC9});
    QCOMPARE(s.cell(6, 3).code, std::uint8_t{0xDB});
    GVT_VERIFY_SCREENSHOT(*e.t.mainWindow().subWindow(QStringLiteral("frmTextblock")),
                          QStringLiteral("frmTextblock"));
    GVT_VERIFY_SCREENSHOT(*e.t.mainWindow().subWindow(QStringLiteral("frmPreview")),
                          QStringLiteral("frmPreview"));
}

GVT_WINDOW_TEST(TstTextblockEditor)
#include "tst_textblockeditor.moc"
