#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/editing/actionrecord.h"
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

constexpr std::size_t RowLength = 904;
constexpr std::size_t KeyByte = 29;
constexpr std::size_t TextLength = 74;

struct TextBox {
    const char* name;
    const char* caption;
};
const TextBox kTexts[] = {
    {"txtSingleToUser", "Single to User   (EX: You pee on everyone!)"},
    {"txtSingleToRoom", "Single to Room   (EX: %s peed on everyone!)"},
    {"txtUserToUser", "User to User   (EX: You pee on %s!)"},
    {"txtUserToOtherUser", "User to Other User   (EX: %s peed on you!)"},
    {"txtUserToRoom", "User to Room   (EX: %s peed on %s!)"},
    {"txtMonsterToUser", "Monster to User   (EX: You pee on the %s!)"},
    {"txtMonsterToRoom", "Monster to Room   (EX: %s peed on the %s!)"},
    {"txtInventoryToUser", "Inventory to User   (EX: You pee on your %s!)"},
    {"txtInventoryToRoom", "Inventory to Room   (EX: %s peed on his %s!)"},
    {"txtFloorItemToUser", "Floor Item to User   (EX: You pee on the %s!)"},
    {"txtFloorItemToRoom", "Floor Item to Room   (EX: %s peed on the %s!)"},
};

using Row = std::vector<std::uint8_t>;

std::size_t textOffset(int i)
{
    return 30 + static_cast<std::size_t>(i) * 80;
}
std::string textOf(const Row& row, int i)
{
    return std::string(reinterpret_cast<const char*>(row.data()) + textOffset(i), TextLength);
}
std::string commandOf(const Row& row)
{
    return std::string(reinterpret_cast<const char*>(row.data()), 29);
}

std::optional<Row> stored(Game& game, const std::string& command)
{
    DatFile& f = game.file(FileId::Action);
    const KeyBuffer key = actionKey(command);
    if (f.call(game.recordManager(), op::GetEqual, key.data(), 255) != status::Ok)
        return std::nullopt;
    return Row(f.buffer.begin(), f.buffer.begin() + RowLength);
}

int actionCount(Game& game)
{
    DatFile& f = game.file(FileId::Action);
    int n = 0;
    for (int st = f.call(game.recordManager(), op::GetFirst); st == status::Ok;
         st = f.call(game.recordManager(), op::GetNext))
        ++n;
    return n;
}

Row normalized(Row row)
{
    for (int i = 0; i < 11; ++i) {
        const std::string n = editorText(cutAtNul(textOf(row, i)), TextLength);
        std::copy(n.begin(), n.end(), row.begin() + static_cast<long>(textOffset(i)));
    }
    return row;
}

// Gives "bow", the first action, a key byte of its own, so copies show it.
void markBow(Game& game)
{
    DatFile& f = game.file(FileId::Action);
    const KeyBuffer key = actionKey("bow");
    QCOMPARE(f.call(game.recordManager(), op::GetEqual, key.data(), 255), status::Ok);
    f.buffer[KeyByte] = 7;
    QCOMPARE(gvt::test::writeUnannounced(game.recordManager(), f, op::Update), status::Ok);
}

// The Action editor opened from the menu on a small demo game, whose ten
// actions run from "bow" to "wink".
class Editor : public gvt::test::EditorHarness {
  public:
    Editor() : EditorHarness("mnuEditAction", "frmAction")
    {
        markBow(t.game());
        open();
    }

    void go(const QString& command)
    {
        type("txtGoto", command);
        click("cmdGoto");
    }
};

void compareShown(Editor& e, const Row& row)
{
    QCOMPARE(e.text("txtActionCommand"), QString::fromStdString(bytesToUtf8(cutAtNul(commandOf(row)))));
    for (int i = 0; i < 11; ++i)
        QCOMPARE(e.text(kTexts[i].name), QString::fromStdString(bytesToUtf8(cutAtNul(textOf(row, i)))));
}

} // namespace

class TstActionEditor : public QObject {
    Q_OBJECT

  private slots:
    void showsTheFirstAction();
    void controls_data();
    void controls();
    void browsingLeavesTheStoredBytes();
    void gotoCommand_data();
    void gotoCommand();
    void insert_data();
    void insert();
    void commandLongerThan28IsAskedAgain();
    void discardRestoresStoredValues();
    void actionGoneBehindTheWindow();
    void commandStoredWithoutNul();
};

void TstActionEditor::showsTheFirstAction()
{
    Editor e;
    compareShown(e, *stored(e.game(), "bow"));
    QVERIFY(e.text("txtSingleToUser").startsWith(QLatin1String("You bow")));
    QVERIFY(e.messages().empty());
}

void TstActionEditor::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("enabled");
    const char* const buttons[][2] = {
        {"cmdGoto", "&Goto"},     {"cmdFirst", "Fi&rst"}, {"cmdPrevious", "&Previous"},
        {"cmdNext", "&Next"},     {"cmdLast", "&Last"},   {"cmdInsert", "&Insert"},
        {"cmdDelete", "&Delete"}, {"cmdSave", "&Save"},   {"cmdDiscard", "Dis&card"},
    };
    for (const auto& b : buttons)
        QTest::newRow(b[0]) << QString::fromLatin1(b[0]) << QString::fromLatin1(b[1]) << 0 << true;
    QTest::newRow("txtGoto") << "txtGoto"
                             << "Action Command" << 28 << true;
    QTest::newRow("txtActionCommand") << "txtActionCommand"
                                      << "Action Command" << 32767 << false;
    for (const TextBox& t : kTexts)
        QTest::newRow(t.name) << QString::fromLatin1(t.name) << QString::fromLatin1(t.caption) << 74 << true;
}

void TstActionEditor::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, limit);
    QFETCH(bool, enabled);
    Editor e;
    QWidget* control = e.w->findChild<QWidget*>(name);
    QVERIFY(control && control->isVisible());
    QCOMPARE(control->isEnabled(), enabled);
    if (limit == 0) {
        QCOMPARE(qobject_cast<QPushButton*>(control)->text(), caption);
        return;
    }
    QCOMPARE(qobject_cast<QLineEdit*>(control)->maxLength(), limit);
    int labels = 0;
    for (QLabel* l : e.w->findChildren<QLabel*>())
        labels += l->text() == caption && l->isVisible() ? 1 : 0;
    QCOMPARE(labels, caption == QLatin1String("Action Command") ? 2 : 1);
}

void TstActionEditor::browsingLeavesTheStoredBytes()
{
    Editor e;
    const Row bow = *stored(e.game(), "bow");
    QVERIFY(normalized(bow) != bow); // bytes an editor's own form of the texts would change
    e.click("cmdNext");
    QCOMPARE(e.text("txtActionCommand"), QStringLiteral("frown"));
    QCOMPARE(*stored(e.game(), "bow"), bow);
    QCOMPARE(stored(e.game(), "bow")->at(KeyByte), std::uint8_t(7));
    QVERIFY(e.messages().empty());
}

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

void TstActionEditor::insert_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("message");
    QTest::newRow("new command") << "dance" << true << QString();
    QTest::newRow("28 characters") << QString(28, QLatin1Char('d')) << true << QString();
    QTest::newRow("existing command")
        << "wave" << false << QString::fromStdString("cmdInsert, BINSERT, Error: " + kDuplicate);
    QTest::newRow("cancel") << "" << false << QString();
}

void TstActionEditor::insert()
{
    QFETCH(QString, answer);
    QFETCH(bool, created);
    QFETCH(QString, message);
    Editor e;
    const Row wave = *stored(e.game(), "wave");
    e.type("txtUserToRoom", QStringLiteral("%s bows to %s, typed."));
    e.t.prompter().answerInput(answer.toStdString());
    e.click("cmdInsert");

    QCOMPARE(e.t.prompter().texts(Kind::Input), std::vector<std::string>{"New Action Name:"});
    QCOMPARE(e.t.prompter().shown.front().title, std::string("Insert"));
    QCOMPARE(e.t.prompter().shown.front().defaultValue, std::string());
    std::vector<std::string> expected;
    if (!message.isEmpty())
        expected.push_back(message.toStdString());
    QCOMPARE(e.messages(), expected);

    // Saved before the question.
    const Row bow = *stored(e.game(), "bow");
    QCOMPARE(textOf(bow, 4), editorText("%s bows to %s, typed.", TextLength));
    QCOMPARE(*stored(e.game(), "wave"), wave);
    if (!created) {
        QCOMPARE(actionCount(e.game()), 10);
        QCOMPARE(e.text("txtActionCommand"), QStringLiteral("bow"));
        return;
    }
    // A copy of the shown action, key byte included, under the new command.
    const std::string command = answer.toStdString();
    const std::optional<Row> made = stored(e.game(), command);
    QVERIFY(made);
    Row copy = bow;
    const std::string field = newActionField(command);
    std::copy(field.begin(), field.end(), copy.begin());
    QCOMPARE(*made, copy);
    QCOMPARE(commandOf(*made), command + '\0' + std::string(28 - command.size(), ' '));
    QCOMPARE(made->at(KeyByte), std::uint8_t(7));
    QCOMPARE(e.text("txtActionCommand"), answer);
    QCOMPARE(actionCount(e.game()), 11);
}

void TstActionEditor::commandLongerThan28IsAskedAgain()
{
    Editor e;
    const std::string tooLong(29, 'x');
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
    QCOMPARE(shown[2].defaultValue, tooLong);
    QVERIFY(!stored(e.game(), tooLong.substr(0, 28)));
    QVERIFY(stored(e.game(), "dance"));
    QCOMPARE(e.text("txtActionCommand"), QStringLiteral("dance"));
    QCOMPARE(actionCount(e.game()), 11);
}

void TstActionEditor::discardRestoresStoredValues()
{
    Editor e;
    e.go(QStringLiteral("grin"));
    const Row grin = *stored(e.game(), "grin");
    e.type("txtMonsterToRoom", QStringLiteral("scratch"));
    e.type("txtFloorItemToUser", QStringLiteral("more scratch"));
    e.click("cmdDiscard");
    compareShown(e, grin);
    QCOMPARE(*stored(e.game(), "grin"), grin);
    QVERIFY(e.messages().empty());
}

void TstActionEditor::actionGoneBehindTheWindow()
{
    Editor e;
    e.go(QStringLiteral("laugh"));
    e.type("txtSingleToUser", QStringLiteral("kept"));
    DatFile& f = e.game().file(FileId::Action);
    const KeyBuffer key = actionKey("laugh");
    QCOMPARE(f.call(e.game().recordManager(), op::GetEqual, key.data(), 255), status::Ok);
    QCOMPARE(gvt::test::writeUnannounced(e.game().recordManager(), f, op::Delete), status::Ok);

    e.click("cmdNext");
    e.go(QStringLiteral("wave"));
    QVERIFY(!e.t.mainWindow().closeWindow(QStringLiteral("frmAction")));
    const std::string saveError = "Save Error, BGETEQUAL, Action, Error: " + kNotFound;
    QCOMPARE(e.messages(), std::vector<std::string>(3, saveError));
    QCOMPARE(e.text("txtActionCommand"), QStringLiteral("laugh"));
    QCOMPARE(e.text("txtSingleToUser"), QStringLiteral("kept"));

    e.t.prompter().clear();
    e.click("cmdDiscard");
    QCOMPARE(e.messages(),
             std::vector<std::string>{"cmdGoto_Click(), BGETEQUAL, Action, Error: " + kNotFound});
    e.go(QStringLiteral("wave"));
    QCOMPARE(e.text("txtActionCommand"), QStringLiteral("wave"));
    QCOMPARE(e.messages().size(), std::size_t(1));
    QVERIFY(!stored(e.game(), "laugh"));
}

void TstActionEditor::commandStoredWithoutNul()
{
    // As the importer stores a command: padded with spaces, no NUL.
    Editor e;
    Row imported = *stored(e.game(), "wink");
    const std::string command = std::string("zzimport") + std::string(21, ' ');
    std::copy(command.begin(), command.end(), imported.begin());
    imported[KeyByte] = 0;
    DatFile& f = e.game().file(FileId::Action);
    std::copy(imported.begin(), imported.end(), f.buffer.begin());
    QCOMPARE(gvt::test::writeUnannounced(e.game().recordManager(), f, op::Insert), status::Ok);

    e.click("cmdLast");
    QCOMPARE(e.text("txtActionCommand"), QString::fromStdString(command));
    e.type("txtSingleToRoom", QStringLiteral("%s imports."));
    e.click("cmdSave");
    e.click("cmdPrevious");
    QCOMPARE(e.text("txtActionCommand"), QStringLiteral("wink"));
    QVERIFY(e.messages().empty());
    const Row after = *stored(e.game(), command);
    QCOMPARE(commandOf(after), command);
    QCOMPARE(textOf(after, 1), editorText("%s imports.", TextLength));
}

GVT_WINDOW_TEST(TstActionEditor)
#include "tst_actioneditor.moc"
