/*
 * Drives the class, race and user editors through their widgets and checks what ends up in the
 * stored records. Each test builds its own Window around a fresh TestGame, may alter stored rows
 * with change() before open(), then selects, types and clicks by control name and reads the rows
 * back from the data file. Prompts are answered from a script, so answers have to be queued before
 * the click that asks for them, and the messages recorded there show whether a save was refused.
 * Rows are compared as whole buffers, so a save that disturbs bytes no control shows is caught
 * too.
 */
#include "core/base/codecs.h"
#include "core/records/userrules.h"
#include "core/records/workingrecord.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"
#include "gui/people/classeditor.h"
#include "gui/people/usereditor.h"
#include "gui/shell/navigator.h"
#include "support/listeditorharness.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"
#include "support/unannounced.h"

#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace gvt;
using gvt::test::TestGame;

namespace {

// A character's account name as its list entry carries it.
std::string account(const gvt::ListEntry& e)
{
    // The key can carry padding after the name's NUL, so only the part before it compares equal to
    // a plain string such as "Sysop".
    return gvt::cutAtNul(e.key);
}

using Row = std::vector<std::uint8_t>;
// Compared word for word with what the prompter recorded when a typed number, such as 40000, does
// not fit its stored field.
const char* const kOverflow = "Error 6, Overflow -- One of your values is too large";

// The whole stored buffer of a record, the bytes past its row included.
Row storedRow(Game& g, FileId id, const std::string& key)
{
    // Reads through the game's own DatFile, so the call also replaces that file's current buffer.
    // The buffer is returned by value and later reads do not alter it; any status other than Ok
    // gives an empty row.
    DatFile& f = g.file(id);
    if (f.call(g.recordManager(), op::GetEqual, key.data(), static_cast<int>(key.size())) != status::Ok)
        return {};
    return f.buffer;
}

std::string numberKey(std::int32_t n)
{
    // The key is the number's four bytes in the machine's own order, copied rather than cast so
    // that alignment does not matter: on a little-endian machine 2 becomes 02 00 00 00.
    std::string key(4, '\0');
    std::memcpy(key.data(), &n, 4);
    return key;
}

Row classRow(Game& g, std::int32_t n)
{
    return storedRow(g, FileId::Class, numberKey(n));
}
Row raceRow(Game& g, std::int32_t n)
{
    return storedRow(g, FileId::Race, numberKey(n));
}
Row userRow(Game& g, const std::string& bbs)
{
    return storedRow(g, FileId::User, userKey(bbs));
}

WorkingRecord recordOf(RecordKind kind, const Row& row)
{
    // An empty row, which storedRow returns when the read fails, leaves the record as constructed
    // instead of decoding from a buffer with no bytes.
    WorkingRecord r(layoutOf(kind));
    if (!row.empty())
        r.fromRow(row.data());
    return r;
}

// Changes a stored record as another program would, unheard; or, noticed,
// through the editor's own write path, as another window, an import or an
// undo does, so that every window hears of it.
void change(Game& g, FileId id, const std::string& key, const std::function<void(WorkingRecord&)>& set,
            bool noticed = false)
{
    // Reads the row, decodes it into the game's record for that file, lets set alter the fields it
    // names and encodes the record back before the update. The read has to come first, since it
    // supplies the values of all the fields set leaves alone. A failed QCOMPARE returns from this
    // function only; the calling test is marked failed but carries on.
    DatFile& f = g.file(id);
    QCOMPARE(f.call(g.recordManager(), op::GetEqual, key.data(), static_cast<int>(key.size())), status::Ok);
    g.rowToRecord(id);
    set(g.record(fileDef(id).record));
    g.recordToRow(id);
    // Both write paths return a status, so one comparison covers either; noticed decides only
    // whether open windows are told.
    QCOMPARE(noticed ? g.writes().write(f, op::Update) : gvt::test::writeUnannounced(g.recordManager(), f, op::Update), status::Ok);
}

void changeNoticed(Game& g, FileId id, const std::string& key, const std::function<void(WorkingRecord&)>& set)
{
    change(g, id, key, set, true);
}

// One editor window with the game behind it. Stored data that the window should show from the
// start is changed through game() before open().
struct Window {
    explicit Window(const char* form) : name(QString::fromLatin1(form)) {}
    TestGame t;
    QString name;
    // Null until open() has run; get() searches below it, and shown(), type(), click() and list()
    // all go through get(), so open() comes first.
    QWidget* w = nullptr;

    Game& game() { return t.game(); }
    ScriptedPrompter& prompter() { return t.prompter(); }
    QWidget* open()
    {
        w = t.mainWindow().openWindow(name);
        return w;
    }
    // Finds a control by its object name, indexed ones included, such as "txtAbilityB(0)". A wrong
    // name or type aborts the whole run through qFatal, so callers use the result without a null
    // check.
    template <class T = QLineEdit> T* get(const QString& n)
    {
        T* c = w->findChild<T*>(n);
        if (!c)
            qFatal("no control %s", qPrintable(n));
        return c;
    }
    template <class T = QLineEdit> T* get(const char* n) { return get<T>(QString::fromLatin1(n)); }
    QListWidget* list() { return get<QListWidget>("lstDatabase"); }
    QString shown(const char* n) { return get(n)->text(); }
    void type(const char* box, const QString& text) { gvt::test::typeOver(get(box), text); }
    void click(const char* button) { get<QPushButton>(button)->click(); }
    // Selects a user by account name; its list position.
    int selectUser(const std::string& bbs)
    {
        // The index in the session's entries is used directly as the list row, which relies on
        // both being in the same order.
        const auto& entries = qobject_cast<UserEditor*>(w)->session().entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (account(entries[i]) == bbs) {
                list()->setCurrentRow(static_cast<int>(i));
                return static_cast<int>(i);
            }
        // qFatal does not return, so no value is needed after the loop.
        qFatal("no user %s", bbs.c_str());
    }
    // Takes one picture of the whole sub-window for each page of the named tab widget, and leaves
    // the last page current.
    void screenshots(const QString& prefix, const char* tabsName = "SSTab1")
    {
        QMdiSubWindow* frame = t.mainWindow().subWindow(name);
        auto* tabs = get<QTabWidget>(tabsName);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // The page's label, lowercased and without spaces, ends the picture's name, so
            // relabelling a tab also renames its reference picture.
            const QString tab = tabs->tabText(i).toLower().remove(QLatin1Char(' '));
            GVT_VERIFY_SCREENSHOT(*frame, prefix + tab);
        }
    }
};

} // namespace

// Qt Test runs the private slots one after another. They share no members, so each can be run
// alone or moved.
class TstPeopleEditors : public QObject {
    Q_OBJECT
  private slots:
    void everyClassRoundTrips();
    void classTransformsAndSave();
    void classValuesOutsideTheLists();
    void titleTextJump();
    void everyRaceRoundTrips();
    void raceSaveAndRefusals();
    void classInsertAsksNumberAndName();
    void everyUserRoundTrips();
    void userListAndSearch();
    void longStoredValuesSurvive();
    void typedUserValues();
    void raceOrClassOutsideTheList();
    void failedSaveStopsTheClick();
    void userEditorFollowsChanges();
    void clearAllMarkers();
    void editItemPrompts();
    void copyOutcomes();
    void suicidePassIsMasked();
    void screenshots();
};

// Selecting and saving each class without typing must leave each stored row byte for byte as it
// was. The rows are captured before the first click, under the numbers 1 to count, so the test
// data has to number its classes without gaps.
void TstPeopleEditors::everyClassRoundTrips()
{
    Window e("frmClass");
    QVERIFY(e.open());
    QCOMPARE(e.w->windowTitle(), QStringLiteral("Classes Editor"));
    const int count = e.list()->count();
    QVERIFY(count >= 5);
    std::vector<Row> before;
    for (int n = 1; n <= count; ++n)
        before.push_back(classRow(e.game(), n));
    for (int i = 0; i < count; ++i) {
        e.list()->setCurrentRow(i);
        e.click("cmdSave");
    }
    // A stored value that the editor could show but not store again would have produced a message
    // here.
    QVERIFY(e.prompter().messages().empty());
    for (int n = 1; n <= count; ++n)
        QCOMPARE(classRow(e.game(), n), before[static_cast<std::size_t>(n - 1)]);
}

// Covers the fields whose box shows something other than the stored number, first from record to
// box, then from box to record.
void TstPeopleEditors::classTransformsAndSave()
{
    Window e("frmClass");
    // With these values EXP % 0 shows as 100, HP Range 4 as a maximum of 3 + 4 = 7, and Combat 3
    // as 1. The negative values show unsigned: -5 as 65536 - 5 = 65531 in 16 bits, and -1 as
    // 4294967295 in 32 bits.
    change(e.game(), FileId::Class, numberKey(2), [](WorkingRecord& r) {
        r.setInteger("EXP %", 0);
        r.setInteger("Min HP", 3);
        r.setInteger("HP Range", 4);
        r.setInteger("Combat", 3);
        r.setInteger("Ability 0", 7);
        r.setInteger("Ability Value 0", -5);
        r.setInteger("Title Text", -1);
    });
    // Taken after the change and before the window opens, so it is the state an unchanged save has
    // to preserve.
    const Row stored = classRow(e.game(), 2);
    e.open();
    e.list()->setCurrentRow(1);
    QCOMPARE(e.shown("txtExp"), QStringLiteral("100"));
    QCOMPARE(e.shown("txtMinHP"), QStringLiteral("3"));
    QCOMPARE(e.shown("txtMaxHP"), QStringLiteral("7"));
    QCOMPARE(e.shown("txtCombat"), QStringLiteral("1"));
    QCOMPARE(e.shown("txtAbilityB(0)"), QStringLiteral("65531"));
    QCOMPARE(e.shown("txtTitleText"), QStringLiteral("4294967295"));
    // Saved unchanged: nothing is written.
    e.click("cmdSave");
    QCOMPARE(classRow(e.game(), 2), stored);

    // The same conversions backwards: the range is 20 - 8 = 12, EXP % is 150 - 100 = 50, Combat is
    // 4 + 2 = 6, and 65535 is stored as -1.
    e.type("txtMinHP", QStringLiteral("8"));
    e.type("txtMaxHP", QStringLiteral("20"));
    e.type("txtExp", QStringLiteral("150"));
    e.type("txtCombat", QStringLiteral("4"));
    e.type("txtAbilityB(0)", QStringLiteral("65535"));
    e.click("cmdSave");
    WorkingRecord r = recordOf(RecordKind::Class, classRow(e.game(), 2));
    QCOMPARE(r.integer("HP Range"), 12);
    QCOMPARE(r.integer("EXP %"), 50);
    QCOMPARE(r.integer("Combat"), 6);
    QCOMPARE(r.integer("Ability Value 0"), -1);
    // Still 20 after the save, because the box again shows the minimum plus the stored range, 8 +
    // 12.
    QCOMPARE(e.shown("txtMaxHP"), QStringLiteral("20"));

    // A range below zero is kept as its 16 bits and read back unsigned.
    e.type("txtMinHP", QStringLiteral("5"));
    // A maximum of 2 below a minimum of 5 gives 2 - 5 = -3, which is accepted without a message.
    e.type("txtMaxHP", QStringLiteral("2"));
    e.click("cmdSave");
    QCOMPARE(recordOf(RecordKind::Class, classRow(e.game(), 2)).integer("HP Range"), -3);
    // The stored -3 reads back as 65533, so the box shows 5 + 65533 = 65538 and not the 2 that was
    // typed.
    QCOMPARE(e.shown("txtMaxHP"), QString::number(5 + 65536 - 3));

    // An experience percentage whose stored form does not fit is refused.
    const Row kept = classRow(e.game(), 2);
    // 40000 less 100 is 39900, above the signed 16-bit limit of 32767.
    e.type("txtExp", QStringLiteral("40000"));
    e.click("cmdSave");
    QCOMPARE(e.prompter().messages(), std::vector<std::string>{kOverflow});
    QCOMPARE(classRow(e.game(), 2), kept);
    // After a refusal the typed text stays in the box and the stored row is untouched.
    QCOMPARE(e.shown("txtExp"), QStringLiteral("40000"));
}

// Stored numbers that have no name in a combo box must be visible and must survive a save, for
// example 9 in a list that has no entry for it.
void TstPeopleEditors::classValuesOutsideTheLists()
{
    Window e("frmClass");
    change(e.game(), FileId::Class, numberKey(1), [](WorkingRecord& r) {
        r.setInteger("Magic Type", 9);
        r.setInteger("Weapon", 12);
        r.setInteger("Armour", -1);
    });
    e.open();
    auto* magic = e.get<QComboBox>("txtMagicType");
    QVERIFY(magic->isEditable());
    QCOMPARE(magic->currentText(), QStringLiteral("9 (not in the list)"));
    QCOMPARE(e.get<QComboBox>("txtWeapon")->currentText(), QStringLiteral("12 (not in the list)"));
    // Nothing was typed, so the placeholder text "9 (not in the list)" has to go back as 9 and not
    // as a failed name lookup.
    e.click("cmdSave");
    WorkingRecord r = recordOf(RecordKind::Class, classRow(e.game(), 1));
    QCOMPARE(r.integer("Magic Type"), 9);
    QCOMPARE(r.integer("Weapon"), 12);
    QCOMPARE(r.integer("Armour"), -1);

    // A typo keeps what is stored; a name of the list, in any case, is taken.
    struct Case {
        const char* typed;
        int stored;
    };
    // The cases build on each other in this order. "Mgae" matches nothing and leaves the 9;
    // "priest" matches despite its case and stores 2; "Wizard" matches nothing and leaves that 2;
    // "Kai" stores 5.
    for (const Case& c : {Case{"Mgae", 9}, Case{"priest", 2}, Case{"Wizard", 2}, Case{"Kai", 5}}) {
        magic->setEditText(QString::fromLatin1(c.typed));
        e.click("cmdSave");
        QCOMPARE(recordOf(RecordKind::Class, classRow(e.game(), 1)).integer("Magic Type"), c.stored);
    }
    // Neither the typed words nor the out-of-list 9 were added as entries.
    QCOMPARE(magic->count(), 6);
}

// The button beside the title text opens the text block whose number is in the box, and is enabled
// only when the navigator has somewhere to go.
void TstPeopleEditors::titleTextJump()
{
    Window e("frmClass");
    Navigator& nav = e.t.mainWindow().navigator();
    // Taken when no window can open text blocks yet: the button must then be disabled, and a plain
    // widget is registered so the jump has a window to open.
    if (!nav.canOpen(FileId::Textblock)) {
        e.open();
        QVERIFY(!e.get<QPushButton>("cmdEditTitleText")->isEnabled());
        // Stand in for the Textblock editor.
        e.t.mainWindow().registerWindow(QStringLiteral("frmTextblock"),
                                        [](Game&, WindowHost&) { return new QWidget; });
    }
    // Starts at a value no jump in this test would pass, so a callback that is not run cannot look
    // like a jump to 12.
    double jumped = -1;
    nav.addTarget(FileId::Textblock, QStringLiteral("frmTextblock"), [&](QWidget&, double n) { jumped = n; });
    // Asks for the window once the target is known, as the button's state depends on it.
    e.open();
    e.type("txtTitleText", QStringLiteral("12"));
    QVERIFY(e.get<QPushButton>("cmdEditTitleText")->isEnabled());
    e.click("cmdEditTitleText");
    QCOMPARE(jumped, 12.0);
}

// The unchanged-save check for races, with two negative values planted first so that the signed
// boxes take part in it.
void TstPeopleEditors::everyRaceRoundTrips()
{
    Window e("frmRace");
    change(e.game(), FileId::Race, numberKey(1), [](WorkingRecord& r) {
        // Races show ability values signed, so -5 reads "-5" here where the class editor shows
        // 65531. -32768 is the lowest 16-bit value and has no positive counterpart, so code that
        // negates it would go wrong.
        r.setInteger("Ability Value 1", -5);
        r.setInteger("Max CHM", -32768);
    });
    QVERIFY(e.open());
    QCOMPARE(e.w->windowTitle(), QStringLiteral("Race Editor"));
    const int count = e.list()->count();
    QVERIFY(count >= 4);
    std::vector<Row> before;
    for (int n = 1; n <= count; ++n)
        before.push_back(raceRow(e.game(), n));
    // Read before any row is selected by the test: opening the window already shows the first
    // race.
    QCOMPARE(e.shown("txtAbilityB(1)"), QStringLiteral("-5"));
    QCOMPARE(e.shown("txtMaxCharm"), QStringLiteral("-32768"));
    for (int i = 0; i < count; ++i) {
        e.list()->setCurrentRow(i);
        e.click("cmdSave");
    }
    QVERIFY(e.prompter().messages().empty());
    for (int n = 1; n <= count; ++n)
        QCOMPARE(raceRow(e.game(), n), before[static_cast<std::size_t>(n - 1)]);
}

// A valid edit is stored by the Save button; an invalid one is refused when another row is
// clicked, because leaving a row saves it first.
void TstPeopleEditors::raceSaveAndRefusals()
{
    Window e("frmRace");
    e.open();
    e.type("txtMinStrength", QStringLiteral("77"));
    e.type("txtExpChart", QStringLiteral("140"));
    e.click("cmdSave");
    WorkingRecord r = recordOf(RecordKind::Race, raceRow(e.game(), 1));
    QCOMPARE(r.integer("Min STR"), 77);
    // The race percentage is stored as typed, 140 for 140, without the offset of 100 that classes
    // use.
    QCOMPARE(r.integer("EXP %"), 140);
    QCOMPARE(e.shown("txtMinStrength"), QStringLiteral("77"));

    const Row kept = raceRow(e.game(), 1);
    e.type("txtCp", QStringLiteral("40000"));
    e.list()->setCurrentRow(1);
    QCOMPARE(e.prompter().messages(), std::vector<std::string>{kOverflow});
    // The refused save puts the selection back on row 0, so the list and the boxes still describe
    // the same race.
    QCOMPARE(e.list()->currentRow(), 0);
    QCOMPARE(e.shown("txtCp"), QStringLiteral("40000"));
    QCOMPARE(raceRow(e.game(), 1), kept);
}

// Insert asks two questions in turn, number then name, and the new class must show up in the list,
// the file and the shared name list.
void TstPeopleEditors::classInsertAsksNumberAndName()
{
    Window e("frmClass");
    e.open();
    auto* editor = qobject_cast<ListEditor*>(e.w);
    QVERIFY(editor);
    // The proposed number is one above the highest in use, so it is worked out from the entries
    // instead of being written into the test.
    std::int64_t highest = 0;
    for (const ListEntry& entry : editor->session().entries())
        highest = std::max(highest, entry.shownNumber);
    const int before = e.list()->count();
    const QString next = QString::number(highest + 1);
    // Answers are used in the order they are queued: the number first, then a name whose outer
    // spaces must be removed.
    e.prompter().answerInput(next.toStdString());
    e.prompter().answerInput("  Runemaster ");
    e.click("cmdInsert");

    const auto& asked = e.prompter().shown;
    QCOMPARE(asked.size(), std::size_t{2});
    QCOMPARE(asked[0].title, std::string("Class Insert"));
    QCOMPARE(QString::fromStdString(asked[0].defaultValue), next);
    QCOMPARE(asked[1].text, std::string("New Class Name:"));
    QCOMPARE(e.list()->count(), before + 1);
    // The name field is 29 bytes: ten letters, a NUL, then 18 spaces. The explicit length 11 keeps
    // the NUL, which a plain C string constructor would drop.
    QCOMPARE(
        recordOf(RecordKind::Class, classRow(e.game(), static_cast<std::int32_t>(highest + 1))).text("Name"),
        std::string("Runemaster\0", 11) + std::string(18, ' '));
    // The other editors' class lists read the new name.
    const auto& names = e.game().classNames().entries;
    QVERIFY(std::any_of(names.begin(), names.end(),
                        [](const NameEntry& n) { return cutAtNul(n.name) == "Runemaster"; }));

    // Characters are made in the game: the User editor has no Insert.
    Window users("frmUser");
    QVERIFY(!users.open()->findChild<QPushButton*>(QStringLiteral("cmdInsert")));
}

// The unchanged-save check for characters, which are keyed by account name and not by number.
void TstPeopleEditors::everyUserRoundTrips()
{
    Window e("frmUser");
    QVERIFY(e.open());
    QCOMPARE(e.w->windowTitle(), QStringLiteral("User Editor"));
    const int count = e.list()->count();
    // The supplied game data holds ten characters; copyOutcomes counts on the same number when it
    // expects 11 after one is added.
    QCOMPARE(count, 10);
    auto* users = qobject_cast<UserEditor*>(e.w);
    std::vector<std::string> names;
    std::vector<Row> before;
    for (const ListEntry& entry : users->session().entries()) {
        // Names are copied out beside their rows, so the final comparison does not depend on what
        // the saves do to the session's entries.
        names.push_back(account(entry));
        before.push_back(userRow(e.game(), account(entry)));
    }
    for (int i = 0; i < count; ++i) {
        e.list()->setCurrentRow(i);
        e.click("cmdSave");
    }
    QVERIFY(e.prompter().messages().empty());
    for (std::size_t i = 0; i < names.size(); ++i)
        QCOMPARE(userRow(e.game(), names[i]), before[i]);
}

// Entries read "first name - account", and typing in the search box selects by the start of that
// text.
void TstPeopleEditors::userListAndSearch()
{
    Window e("frmUser");
    change(e.game(), FileId::User, userKey("Sysop"),
           [](WorkingRecord& r) { r.setText("First Name", userNameText("Bob", 10)); });
    e.open();
    const int sysop = e.selectUser("Sysop");
    QCOMPARE(e.list()->item(sysop)->text(), QStringLiteral("Bob - Sysop"));
    QCOMPARE(e.shown("txtBBSName"), QStringLiteral("Sysop"));
    QCOMPARE(e.shown("txtFirstName"), QStringLiteral("Bob"));
    // The search compares the whole entry from its start.
    auto* users = qobject_cast<UserEditor*>(e.w);
    const ListEntry& third = users->session().entries()[2];
    // Uppercased so that the search has to ignore case. Several entries may share the two letters,
    // so the checks below accept any entry with that start, provided the boxes show the user
    // selected.
    const QString prefix = QString::fromStdString(third.name).left(2).toUpper();
    QTest::keyClicks(e.get("txtSearch"), prefix);
    QVERIFY(e.list()->currentItem()->text().startsWith(prefix, Qt::CaseInsensitive));
    QCOMPARE(e.shown("txtBBSName"),
             QString::fromStdString(
                 account(users->session().entries()[static_cast<std::size_t>(e.list()->currentRow())])));
}

// Numbers wider than a box might be expected to hold, and a negative one, must be neither cut nor
// clamped when shown and saved again.
void TstPeopleEditors::longStoredValuesSurvive()
{
    Window e("frmUser");
    change(e.game(), FileId::User, userKey("Sysop"), [](WorkingRecord& r) {
        r.setInteger("Gold", 123456);
        r.setInteger("Max HP", -12345);
        r.setInteger("Stat 3", 32767);
    });
    e.open();
    const int sysop = e.selectUser("Sysop");
    QCOMPARE(e.shown("txtGold"), QStringLiteral("123456"));
    QCOMPARE(e.shown("txtMaxHP"), QStringLiteral("-12345"));
    // Moves to some other row, 1 if Sysop is at 0 and otherwise 0, so that coming back loads the
    // values into the boxes afresh.
    e.list()->setCurrentRow(sysop == 0 ? 1 : 0);
    QVERIFY(e.shown("txtBBSName") != QStringLiteral("Sysop"));
    e.selectUser("Sysop");
    e.click("cmdSave");
    WorkingRecord r = recordOf(RecordKind::User, userRow(e.game(), "Sysop"));
    QCOMPARE(r.integer("Gold"), 123456);
    QCOMPARE(r.integer("Max HP"), -12345);
    QCOMPARE(r.integer("Stat 3"), 32767);
}

// Typed text and numbers are normalised on saving; each expected value shows one rule.
void TstPeopleEditors::typedUserValues()
{
    Window e("frmUser");
    e.open();
    e.selectUser("Sysop");
    e.type("txtFirstName", QStringLiteral("Mary Ann"));
    e.type("txtTitle", QStringLiteral("  the Brave  "));
    e.type("txtExperience", QStringLiteral("12345678901 "));
    e.type("txtMagicResistance", QStringLiteral("35"));
    e.type("txtCopper", QStringLiteral("99999"));
    e.click("cmdSave");
    WorkingRecord r = recordOf(RecordKind::User, userRow(e.game(), "Sysop"));
    // A first name loses its inner space as well: "MaryAnn" is 7 letters, then a NUL and 2 spaces
    // fill the 10 bytes. The title below loses only its outer spaces and fills 20.
    QCOMPARE(r.text("First Name"), std::string("MaryAnn\0  ", 10));
    QCOMPARE(r.text("Title"), std::string("the Brave\0", 10) + std::string(10, ' '));
    // Experience is split over two fields: 12345678901 is 12 billions and 345678901 units. The
    // trailing space typed after it is ignored.
    QCOMPARE(r.integer("Experience (billions)"), 12);
    QCOMPARE(r.integer("Experience (units)"), 345678901);
    // The one resistance box writes both fields, so they stay equal.
    QCOMPARE(r.integer("MR"), 35);
    QCOMPARE(r.integer("MR2"), 35);
    QCOMPARE(r.integer("Copper"), 99999);
    QCOMPARE(e.shown("txtExperience"), QStringLiteral("12345678901"));
    e.type("txtExperience", QStringLiteral("1000000000"));
    e.click("cmdSave");
    r = recordOf(RecordKind::User, userRow(e.game(), "Sysop"));
    // Exactly one billion stays whole in the units field, and the 12 left in the billions field by
    // the earlier save is reset to 0.
    QCOMPARE(r.integer("Experience (billions)"), 0);
    QCOMPARE(r.integer("Experience (units)"), 1000000000);
}

// The same rule as for the class lists, for a character's race and class, with a switch to another
// user in between to show that nothing carries over.
void TstPeopleEditors::raceOrClassOutsideTheList()
{
    Window e("frmUser");
    change(e.game(), FileId::User, userKey("Sysop"), [](WorkingRecord& r) {
        r.setInteger("Race", 99);
        r.setInteger("Class", -1);
    });
    e.open();
    const int at = e.selectUser("Sysop");
    QCOMPARE(e.get<QComboBox>("cmbRaces")->currentText(), QStringLiteral("99 (not in the list)"));
    QCOMPARE(e.get<QComboBox>("cmbClasses")->currentText(), QStringLiteral("-1 (not in the list)"));
    const Row sysop = userRow(e.game(), "Sysop");
    // Away and back: each user shows and keeps its own values.
    const int away = at == 0 ? 1 : 0;
    e.list()->setCurrentRow(away);
    const Row second =
        userRow(e.game(),
                account(qobject_cast<UserEditor*>(e.w)->session().entries()[static_cast<std::size_t>(away)]));
    e.selectUser("Sysop");
    QCOMPARE(e.get<QComboBox>("cmbRaces")->currentText(), QStringLiteral("99 (not in the list)"));
    e.click("cmdSave");
    WorkingRecord r = recordOf(RecordKind::User, userRow(e.game(), "Sysop"));
    QCOMPARE(r.integer("Race"), 99);
    QCOMPARE(r.integer("Class"), -1);
    QCOMPARE(cutAtNul(r.text("First Name")), cutAtNul(recordOf(RecordKind::User, sysop).text("First Name")));
    // The two users have different first names, so a mix-up between their records would be
    // visible.
    QVERIFY(recordOf(RecordKind::User, second).text("First Name") != r.text("First Name"));
}

// One value that does not fit holds back the whole save: the valid level of 9 is not stored
// either, and the click on another user is undone.
void TstPeopleEditors::failedSaveStopsTheClick()
{
    Window e("frmUser");
    e.open();
    const int at = e.selectUser("Sysop");
    const Row kept = userRow(e.game(), "Sysop");
    e.type("txtMaxHP", QStringLiteral("40000"));
    e.type("txtLevel", QStringLiteral("9"));
    // Picks a row that is sure to differ from the current one; setting the same row again would
    // not trigger the save.
    e.list()->setCurrentRow(at == 2 ? 3 : 2);
    QCOMPARE(e.prompter().messages(), std::vector<std::string>{kOverflow});
    QCOMPARE(e.list()->currentRow(), at);
    QCOMPARE(e.shown("txtMaxHP"), QStringLiteral("40000"));
    QCOMPARE(e.shown("txtLevel"), QStringLiteral("9"));
    QCOMPARE(userRow(e.game(), "Sysop"), kept);
}

// Writes made through the game's announcing path while the window is open must reach it, without
// disturbing the selection or unsaved typing.
void TstPeopleEditors::userEditorFollowsChanges()
{
    Window e("frmUser");
    e.open();
    const int sysop = e.selectUser("Sysop");
    const std::string otherAccount =
        account(qobject_cast<UserEditor*>(e.w)->session().entries()[sysop == 0 ? 1 : 0]);

    // The shown user changed elsewhere is shown as stored.
    changeNoticed(e.game(), FileId::User, userKey("Sysop"),
                  [](WorkingRecord& r) { r.setInteger("Gold", 4321); });
    // The window may take up the change only once the event loop runs, so the check is repeated
    // until it holds or times out.
    QTRY_COMPARE(e.shown("txtGold"), QStringLiteral("4321"));

    // Another user renamed elsewhere: its entry shows the new name.
    changeNoticed(e.game(), FileId::User, userKey(otherAccount),
                  [](WorkingRecord& r) { r.setText("First Name", userNameText("Renamed", 10)); });
    const int other = sysop == 0 ? 1 : 0;
    QTRY_COMPARE(e.list()->item(other)->text(),
                 QStringLiteral("Renamed - ") + QString::fromStdString(otherAccount));
    QCOMPARE(e.list()->currentRow(), sysop);

    // Typed, unsaved values are never shown over.
    e.type("txtGold", QStringLiteral("77"));
    changeNoticed(e.game(), FileId::User, userKey("Sysop"),
                  [](WorkingRecord& r) { r.setInteger("Silver", 5); });
    // Events are run explicitly here. The box already reads 77, so a retrying check would pass at
    // once, before the announced change had been handled.
    QCoreApplication::processEvents();
    QCOMPARE(e.shown("txtGold"), QStringLiteral("77"));
    e.click("cmdSave");
    QCOMPARE(recordOf(RecordKind::User, userRow(e.game(), "Sysop")).integer("Gold"), 77);

    // A user deleted elsewhere leaves the list; the shown one stays shown.
    const std::size_t before = qobject_cast<UserEditor*>(e.w)->session().entries().size();
    DatFile& f = e.game().file(FileId::User);
    const std::string key = userKey(otherAccount);
    // The delete applies to the record this read finds, so the read must come directly before it.
    QCOMPARE(f.call(e.game().recordManager(), op::GetEqual, key.data(), 30), status::Ok);
    QCOMPARE(e.game().writes().write(f, op::Delete), status::Ok);
    QTRY_COMPARE(qobject_cast<UserEditor*>(e.w)->session().entries().size(), before - 1);
    QCOMPARE(e.shown("txtBBSName"), QStringLiteral("Sysop"));
    // If Sysop was not first, the deleted user was row 0 and Sysop has moved up by one. The
    // current row is therefore read again instead of reusing the old position.
    QCOMPARE(account(qobject_cast<UserEditor*>(e.w)->session().entries()[static_cast<std::size_t>(
                 e.list()->currentRow())]),
             std::string("Sysop"));
    QVERIFY(e.prompter().messages().empty());
}

// Cleared slots are not all zero: uses become -1 for items and -2 for keys, while the numbers
// themselves become 0. Both the trees and the saved record are checked.
void TstPeopleEditors::clearAllMarkers()
{
    Window e("frmUser");
    e.open();
    e.selectUser("Sysop");
    e.click("cmdClearAllItem");
    e.click("cmdClearAllKey");
    e.click("cmdClearAllSpell");
    e.click("cmdClearWorn");
    e.click("cmdClearSpellsCasted");
    auto* keys = e.get<QTreeWidget>("lstKeys");
    QCOMPARE(keys->topLevelItemCount(), 50);
    QCOMPARE(keys->topLevelItem(49)->text(2), QStringLiteral("-2"));
    QCOMPARE(e.get<QTreeWidget>("lstItems")->topLevelItem(0)->text(2), QStringLiteral("-1"));
    QCOMPARE(e.shown("txtWornItemName(3)"), QStringLiteral("none"));
    QCOMPARE(e.shown("txtWeaponNumber"), QStringLiteral("0"));
    e.click("cmdSave");
    WorkingRecord r = recordOf(RecordKind::User, userRow(e.game(), "Sysop"));
    // Runs over all 100 item and spellbook slots, so a clear that stopped at the filled ones would
    // fail.
    for (int i = 0; i < 100; ++i) {
        QCOMPARE(r.integer("Item " + std::to_string(i)), 0);
        QCOMPARE(r.integer("Item Uses " + std::to_string(i)), -1);
        QCOMPARE(r.integer("Spellbook " + std::to_string(i)), 0);
    }
    for (int i = 0; i < 50; ++i) {
        QCOMPARE(r.integer("Key " + std::to_string(i)), 0);
        QCOMPARE(r.integer("Key Uses " + std::to_string(i)), -2);
    }
    for (int i = 0; i < 20; ++i)
        QCOMPARE(r.integer("Worn Item " + std::to_string(i)), 0);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(r.integer("Spell Rounds " + std::to_string(i)), 0);
    QCOMPARE(r.integer("Weapon Hand"), 0);
}

// Editing an inventory slot asks for the item number and then its uses; the slot changes only when
// both are answered.
void TstPeopleEditors::editItemPrompts()
{
    Window e("frmUser");
    e.open();
    e.selectUser("Sysop");
    auto* items = e.get<QTreeWidget>("lstItems");
    items->setCurrentItem(items->topLevelItem(5));
    e.prompter().answerInput("3");
    e.prompter().answerInput("7");
    e.click("cmdEditItem");
    // Columns 0 to 2 are the slot, the item number and the uses; column 3 must have some text once
    // an item is set.
    QCOMPARE(items->topLevelItem(5)->text(0), QStringLiteral("5"));
    QCOMPARE(items->topLevelItem(5)->text(1), QStringLiteral("3"));
    QCOMPARE(items->topLevelItem(5)->text(2), QStringLiteral("7"));
    QVERIFY(!items->topLevelItem(5)->text(3).isEmpty());
    // Cancel on the second prompt changes nothing.
    items->setCurrentItem(items->topLevelItem(5));
    e.prompter().answerInput("9");
    // The empty answer acts as Cancel, so the 9 given just before it must be dropped and the slot
    // must keep item 3.
    e.prompter().answerInput("");
    e.click("cmdEditItem");
    QCOMPARE(items->topLevelItem(5)->text(1), QStringLiteral("3"));
    e.click("cmdSave");
    WorkingRecord r = recordOf(RecordKind::User, userRow(e.game(), "Sysop"));
    QCOMPARE(r.integer("Item 5"), 3);
    QCOMPARE(r.integer("Item Uses 5"), 7);
}

// Copies the shown character to another account in three ways: to an account without one, over an
// existing one, and to a name that cannot be used.
void TstPeopleEditors::copyOutcomes()
{
    Window e("frmUser");
    e.open();
    e.selectUser("Sysop");
    auto* users = qobject_cast<UserEditor*>(e.w);
    // The first entry that is not Sysop: entry 1 if Sysop is at 0, otherwise entry 0.
    const std::string other =
        account(users->session().entries()[account(users->session().entries()[0]) == "Sysop" ? 1 : 0]);
    // The other character's first name as real files hold it: text, its
    // NUL, then leftovers of an older, longer name.
    change(e.game(), FileId::User, userKey(other),
           [](WorkingRecord& r) { r.setText("First Name", std::string("Bo\0rrowinG", 10)); });
    const std::string otherFirst = recordOf(RecordKind::User, userRow(e.game(), other)).text("First Name");
    QCOMPARE(otherFirst, std::string("Bo\0rrowinG", 10));

    // To an account without a character: a new one, under the name asked for.
    e.type("txtLevel", QStringLiteral("44"));
    // The queue follows the order of the questions: the warning, the account, then a first name,
    // which is asked for only because the account has no character yet.
    e.prompter().answerYes();
    e.prompter().answerInput("NewAccount");
    e.prompter().answerInput("Zed");
    e.click("cmdCopy");
    QVERIFY(e.prompter().messages().empty());
    QCOMPARE(e.list()->count(), 11);
    WorkingRecord made = recordOf(RecordKind::User, userRow(e.game(), "NewAccount"));
    QCOMPARE(made.integer("Level"), 44);
    QCOMPARE(made.text("First Name"), std::string("Zed\0      ", 10));
    // The typed level is stored in the source character too, not just in the copy.
    QCOMPARE(recordOf(RecordKind::User, userRow(e.game(), "Sysop")).integer("Level"), 44);

    // To an account with a character: it keeps its first name.
    e.selectUser("Sysop");
    QCOMPARE(e.shown("txtBBSName"), QStringLiteral("Sysop"));
    e.type("txtLives", QStringLiteral("3"));
    e.prompter().answerYes();
    // No first name is queued this time, as the target already has one.
    e.prompter().answerInput(other);
    e.click("cmdCopy");
    QVERIFY(e.prompter().messages().empty());
    WorkingRecord over = recordOf(RecordKind::User, userRow(e.game(), other));
    QCOMPARE(over.integer("Lives"), 3);
    // All ten bytes are compared, so the leftovers after the NUL must survive as well.
    QCOMPARE(over.text("First Name"), otherFirst);
    QCOMPARE(e.list()->count(), 11);

    // A copy that fails writes nothing and says why.
    const Row kept = userRow(e.game(), other);
    e.prompter().answerYes();
    // One character more than the 30 bytes used for an account key.
    e.prompter().answerInput(std::string(31, 'x'));
    e.click("cmdCopy");
    // The prompter keeps all its messages, so a single entry also shows that the two earlier
    // copies reported nothing.
    QCOMPARE(e.prompter().messages(), std::vector<std::string>{"Error: 5"});
    QCOMPARE(e.list()->count(), 11);
    QCOMPARE(userRow(e.game(), other), kept);
    QCOMPARE(
        e.prompter().texts(ScriptedPrompter::Kind::Question).back(),
        std::string("Warning, this will have VERY unpredictable results with limited items, gangs, etc and "
                    "should really only be used to transfer characters between BBS accounts (if that is even "
                    "safe).\r\n\r\nAre you sure you want to continue?"));
}

// The password is masked in its box and must not turn up in any prompt, not even when the save
// that carries it is refused.
void TstPeopleEditors::suicidePassIsMasked()
{
    Window e("frmUser");
    change(e.game(), FileId::User, userKey("Sysop"),
           [](WorkingRecord& r) { r.setText("Suicide Pass", trimmedUserText("s3cret", 8)); });
    e.open();
    e.selectUser("Sysop");
    QLineEdit* pass = e.get("txtSuicide");
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    QCOMPARE(pass->text(), QStringLiteral("s3cret"));
    e.type("txtSuicide", QStringLiteral("other"));
    // Too large on purpose: it makes the save fail while a new password is waiting, so that there
    // is a message to search.
    e.type("txtMaxHP", QStringLiteral("99999"));
    e.click("cmdSave");
    for (const ScriptedPrompter::Shown& s : e.prompter().shown)
        QVERIFY(s.text.find("s3cret") == std::string::npos && s.text.find("other") == std::string::npos);
    // With a value that fits, the same save goes through and stores the password as 5 letters, a
    // NUL and 2 spaces.
    e.type("txtMaxHP", QStringLiteral("1"));
    e.click("cmdSave");
    QCOMPARE(recordOf(RecordKind::User, userRow(e.game(), "Sysop")).text("Suicide Pass"),
             std::string("other\0  ", 8));
}

void TstPeopleEditors::screenshots()
{
    {
        Window e("frmUser");
        e.open();
        // Makes the frame a little larger than the form's preferred size, so that the form has its
        // full size inside the borders and title bar.
        e.t.mainWindow().subWindow(e.name)->resize(e.w->sizeHint() + QSize(20, 40));
        e.screenshots(QStringLiteral("user-"));
        e.screenshots(QStringLiteral("user-abilities-"), "SSTabAbilities");
    }
    for (const char* form : {"frmClass", "frmRace"}) {
        Window e(form);
        e.open();
        // Dropping the first three letters and lowercasing turns "frmClass" into the prefix
        // "class-".
        e.screenshots(QString::fromLatin1(form).mid(3).toLower() + QStringLiteral("-"));
    }
}

GVT_WINDOW_TEST(TstPeopleEditors)
#include "tst_peopleeditors.moc"
