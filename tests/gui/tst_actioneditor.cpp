/*
 * Types and clicks in the Action editor, then reads the raw records back through the game's record
 * manager and compares them byte by byte with what the window shows. The helpers and the window
 * share one DatFile with one buffer, so each record is copied out before the next call overwrites
 * it. The tests cover the search by exact command, the length limit for a new command and a stored
 * command that has no closing NUL.
 */
#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/editing/actionrecord.h"
#include "core/storage/status.h"
#include "support/editorharness.h"
#include "support/testgame.h"
#include "support/unannounced.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QLineEdit>

#include <optional>

using namespace gvt;
using Kind = ScriptedPrompter::Kind;

namespace {

// The common tail of the search errors; the test data puts the routine, the operation and the file
// in front of it.
const std::string kNotFound = "Record Not Found (4)\r\n\r\nThe record you are trying to goto doesn't exist.";

// The last of the eleven texts ends here: 30 + 10 * 80 + 74 = 904.
constexpr std::size_t RowLength = 904;
// The byte straight after the 29 command bytes, 0 to 28.
constexpr std::size_t KeyByte = 29;
constexpr std::size_t TextLength = 74;

// Listed in the order the texts have in the record: entry i names the control for the text at
// textOffset(i).
const char* const kTexts[] = {
    "txtSingleToUser",    "txtSingleToRoom",    "txtUserToUser",      "txtUserToOtherUser",
    "txtUserToRoom",      "txtMonsterToUser",   "txtMonsterToRoom",   "txtInventoryToUser",
    "txtInventoryToRoom", "txtFloorItemToUser", "txtFloorItemToRoom",
};

using Row = std::vector<std::uint8_t>;

// Texts start 80 bytes apart: text 0 at 30, text 1 at 110, text 10 at 830. With 74 bytes compared,
// the 6 bytes between two texts are left out.
std::size_t textOffset(int i)
{
    return 30 + static_cast<std::size_t>(i) * 80;
}
std::string textOf(const Row& row, int i)
{
    return std::string(reinterpret_cast<const char*>(row.data()) + textOffset(i), TextLength);
}
// All 29 bytes, padding included: room for 28 characters and a NUL, or for 29 bytes without one.
std::string commandOf(const Row& row)
{
    return std::string(reinterpret_cast<const char*>(row.data()), 29);
}

// Looks the command up by its whole key and copies the record out of the shared buffer. A status
// other than Ok gives nullopt, so callers that dereference the result at once rely on the record
// being there.
std::optional<Row> stored(Game& game, const std::string& command)
{
    DatFile& f = game.file(FileId::Action);
    const KeyBuffer key = actionKey(command);
    if (f.call(game.recordManager(), op::GetEqual, key.data(), 255) != status::Ok)
        return std::nullopt;
    return Row(f.buffer.begin(), f.buffer.begin() + RowLength);
}

// Counts by walking the file, which moves its position and overwrites its buffer.
int actionCount(Game& game)
{
    DatFile& f = game.file(FileId::Action);
    int n = 0;
    for (int st = f.call(game.recordManager(), op::GetFirst); st == status::Ok;
         st = f.call(game.recordManager(), op::GetNext))
        ++n;
    return n;
}

// The Action editor opened from the menu on a small demo game, whose ten
// actions run from "bow" to "wink".
class Editor : public gvt::test::EditorHarness {
  public:
    Editor() : EditorHarness("mnuEditAction", "frmAction") { open(); }

    void go(const QString& command)
    {
        type("txtGoto", command);
        click("cmdGoto");
    }
};

// Cuts each stored field at its NUL and converts it to UTF-8 before comparing. A failing QCOMPARE
// leaves this helper only; the calling test is marked as failed but runs on.
void compareShown(Editor& e, const Row& row)
{
    QCOMPARE(e.text("txtActionCommand"), QString::fromStdString(bytesToUtf8(cutAtNul(commandOf(row)))));
    for (int i = 0; i < 11; ++i)
        QCOMPARE(e.text(kTexts[i]), QString::fromStdString(bytesToUtf8(cutAtNul(textOf(row, i)))));
}

} // namespace

class TstActionEditor : public QObject {
    Q_OBJECT

  private slots:
    void gotoCommand_data();
    void gotoCommand();
    void commandLongerThan28IsAskedAgain();
    void commandStoredWithoutNul();
};

// A search that finds nothing leaves the editor on "bow", the first action, and reports the error.
// "wav" shows that the start of "wave" is not enough.
void TstActionEditor::gotoCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    QTest::newRow("existing") << "wave"
                              << "wave" << QString();
    QTest::newRow("missing") << "dance"
                             << "bow"
                             << QString::fromStdString("cmdGoto_Click(), BGETEQUAL, Action, Error: " +
                                                       kNotFound);
    QTest::newRow("empty") << ""
                           << "bow"
                           << QString::fromStdString("cmdGoto_Click(), BGETEQUAL, Action, Error: " +
                                                     kNotFound);
    QTest::newRow("a prefix is no match")
        << "wav"
        << "bow" << QString::fromStdString("cmdGoto_Click(), BGETEQUAL, Action, Error: " + kNotFound);
}

void TstActionEditor::gotoCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    Editor e;
    // Copied before the search, to show later that leaving "bow" did not change its record.
    const Row bow = *stored(e.game(), "bow");
    e.go(command);
    QCOMPARE(e.text("txtActionCommand"), shown);
    compareShown(e, *stored(e.game(), shown.toStdString()));
    QCOMPARE(*stored(e.game(), "bow"), bow);
    std::vector<std::string> expected;
    if (!message.isEmpty())
        expected.push_back(message.toStdString());
    QCOMPARE(e.messages(), expected);
}

void TstActionEditor::commandLongerThan28IsAskedAgain()
{
    Editor e;
    // One character over the limit of 28.
    const std::string tooLong(29, 'x');
    // Answers are used in the order queued: the long name is refused, then "dance" is taken.
    e.t.prompter().answerInput(tooLong);
    e.t.prompter().answerInput("dance");
    e.click("cmdInsert");
    const auto& shown = e.t.prompter().shown;
    QCOMPARE(shown.size(), std::size_t(3));
    QCOMPARE(shown[0].kind, Kind::Input);
    QCOMPARE(shown[1].kind, Kind::Message);
    QCOMPARE(shown[1].text, std::string("An action name can have at most 28 characters."));
    QCOMPARE(shown[2].kind, Kind::Input);
    QCOMPARE(shown[2].text, std::string("New Action Name:"));
    // The refused name is offered again for correction instead of an empty box.
    QCOMPARE(shown[2].defaultValue, tooLong);
    // Nor was the long name cut to 28 characters and stored.
    QVERIFY(!stored(e.game(), tooLong.substr(0, 28)));
    QVERIFY(stored(e.game(), "dance"));
    QCOMPARE(e.text("txtActionCommand"), QStringLiteral("dance"));
    // The demo's ten actions and the new one.
    QCOMPARE(actionCount(e.game()), 11);
}

void TstActionEditor::commandStoredWithoutNul()
{
    // As the importer stores a command: padded with spaces, no NUL.
    Editor e;
    // Starting from a real record gives the new one valid texts; just the command and the byte
    // after it are replaced.
    Row imported = *stored(e.game(), "wink");
    // 8 letters and 21 spaces fill the 29 bytes exactly, leaving no room for a NUL. The "zz" sorts
    // it behind "wink", so cmdLast reaches it.
    const std::string command = std::string("zzimport") + std::string(21, ' ');
    std::copy(command.begin(), command.end(), imported.begin());
    imported[KeyByte] = 0;
    DatFile& f = e.game().file(FileId::Action);
    // Insert takes the record from the file's own buffer.
    std::copy(imported.begin(), imported.end(), f.buffer.begin());
    QCOMPARE(gvt::test::writeUnannounced(e.game().recordManager(), f, op::Insert), status::Ok);

    e.click("cmdLast");
    QCOMPARE(e.text("txtActionCommand"), QString::fromStdString(command));
    e.type("txtSingleToRoom", QStringLiteral("%s imports."));
    e.click("cmdSave");
    e.click("cmdPrevious");
    // Reaching the neighbour without a message shows that the save kept the editor's place in the
    // file.
    QCOMPARE(e.text("txtActionCommand"), QStringLiteral("wink"));
    QVERIFY(e.messages().empty());
    const Row after = *stored(e.game(), command);
    QCOMPARE(commandOf(after), command);
    // Text 1 is txtSingleToRoom, the field typed into above.
    QCOMPARE(textOf(after, 1), editorText("%s imports.", TextLength));
}

// Has to follow the class, which the macro creates by name.
GVT_WINDOW_TEST(TstActionEditor)
#include "tst_actioneditor.moc"
