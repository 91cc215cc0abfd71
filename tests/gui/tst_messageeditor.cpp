/*
 * Tests the Message editor by typing into its boxes and clicking its buttons, then comparing what
 * it shows with the bytes in the message file. The stored function fetches a raw row, line cuts
 * one fixed-width text out of it, and shownLine turns that text into what the box should display.
 * The move tests are table driven and also check that moving alone changes nothing. Reading a row
 * goes through the same file object as the editor, so these checks move the shared position too.
 */
#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/editing/messagerecord.h"
#include "core/game/lookups.h"
#include "core/storage/status.h"
#include "support/editorharness.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QLineEdit>

#include <optional>

using namespace gvt;
using Kind = ScriptedPrompter::Kind;

namespace {

const std::string kNotFound = "Record Not Found (4)\r\n\r\nThe record you are trying to goto doesn't exist.";

// The three lines start 82 bytes apart and hold 74 bytes of text each; the last one ends at 168 +
// 74 = 242, the row length.
constexpr std::size_t RowLength = 242;
constexpr std::size_t LineOffsets[] = {4, 86, 168};
constexpr std::size_t LineLength = 74;

using Row = std::vector<std::uint8_t>;

// The message as the file holds it, or none.
std::optional<Row> stored(Game& game, std::int32_t number)
{
    DatFile& f = game.file(FileId::Message);
    const KeyBuffer key = messageKey(number);
    if (f.call(game.recordManager(), op::GetEqual, key.data(), 255) != status::Ok)
        return std::nullopt;
    // The row is copied out because a later call on the file reuses the buffer.
    return Row(f.buffer.begin(), f.buffer.begin() + RowLength);
}

// Returns the full 74 bytes with NUL and padding, so padding can be tested too; i must be 0, 1 or
// 2.
std::string line(const Row& row, int i)
{
    const auto* p = reinterpret_cast<const char*>(row.data()) + LineOffsets[i];
    return std::string(p, LineLength);
}

// The text is cut at the NUL before conversion, or the padding would show up in the expected
// string.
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
    void typedLineIsStoredTrimmedThroughCodePage();
    void moves_data();
    void moves();
    void movesFromShownRecordAfterLookups();
};

void TstMessageEditor::typedLineIsStoredTrimmedThroughCodePage()
{
    Editor e;
    e.type("txtMessageLine2", QStringLiteral("H\u00e9llo   "));
    e.type("txtMessageLine3", QString());
    e.click("cmdSave");
    const Row row = *stored(e.game(), 1);
    // In the stored code page é is the single byte 0x82, so the trimmed word takes 5 bytes: 5 + 1
    // NUL + 68 spaces = 74. An emptied line is a NUL and 73 spaces.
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
    // A null gotoText leaves the goto box alone, and an empty message means that no prompt may
    // appear.
    QTest::newRow("first") << 52 << "cmdFirst" << QString() << 1 << QString();
    QTest::newRow("previous") << 52 << "cmdPrevious" << QString() << 51 << QString();
    QTest::newRow("next") << 52 << "cmdNext" << QString() << 53 << QString();
    QTest::newRow("last") << 52 << "cmdLast" << QString() << 100 << QString();
    QTest::newRow("goto") << 52 << "cmdGoto"
                          << "77" << 77 << QString();
    QTest::newRow("goto reads the leading number") << 52 << "cmdGoto"
                                                   << "8x1" << 8 << QString();
    // After a failed goto the editor still shows message 52, where it started.
    QTest::newRow("goto a missing number")
        << 52 << "cmdGoto"
        << "4321" << 52 << QString::fromStdString("cmdGoto_Click(), BGETEQUAL, Message, Error: " + kNotFound);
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
    // The test is for null, not for empty, so a row could also type an empty text.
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
    // The lookup left the file at message 60; stepping from there would show 61. The editor has to
    // step from the message it shows, 10, and reach 11.
    e.click("cmdNext");
    QCOMPARE(e.text("txtNumber"), QStringLiteral("11"));
    QVERIFY(!GetMessageName(e.game(), 80, 2).value.empty());
    e.click("cmdPrevious");
    QCOMPARE(e.text("txtNumber"), QStringLiteral("10"));
    QVERIFY(e.messages().empty());
}

GVT_WINDOW_TEST(TstMessageEditor)
#include "tst_messageeditor.moc"
