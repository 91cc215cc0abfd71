// A sysop who only looks changes nothing: moving through every record of a
// game whose files hold real-world bytes writes no byte, and a typed edit
// changes the bytes of its field alone.
#include "support/windowtest.h"
#include "core/editing/undohistory.h"
#include "core/game/game.h"
#include "core/game/recordidentity.h"
#include "core/records/workingrecord.h"
#include "core/storage/status.h"
#include "gui/editors/form/choicebinding.h"
#include "support/listeditorharness.h"
#include "support/realbytes.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/unannounced.h"

#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstring>
#include <map>
#include <string>

using namespace gvt;
using gvt::test::TestGame;

// Lets a FileId be a column of test data, which Qt keeps in a QVariant. The macro has to stand
// outside any namespace and before the first use of the type there.
Q_DECLARE_METATYPE(gvt::FileId)

namespace {

using Rows = std::map<std::string, std::string>; // identity key -> stored row

// Every record of the file by its key 0, read through the game's own file.
Rows rowsOf(Game& game, FileId id)
{
    // Reading goes through the game's shared DatFile, so each call replaces its buffer and moves
    // its position. Code that needs either one must fetch its record again afterwards.
    Rows rows;
    DatFile& file = game.file(id);
    RecordManager& rm = game.recordManager();
    const RecordIdentity& identity = RecordIdentity::of(id);
    // The row is cut to the packed length of the record, so that bytes of the buffer beyond it are
    // not compared.
    const auto length = static_cast<std::size_t>(layoutOf(fileDef(id).record).packedLength());
    // The loop ends at the first status other than Ok, be it the end of the file or an error.
    // Tests that rely on the rows therefore check how many there are or compare them with an
    // earlier reading.
    for (int st = file.call(rm, op::GetFirst); st == status::Ok; st = file.call(rm, op::GetNext))
        rows.emplace(identity.keyOf(file.buffer),
                     std::string(reinterpret_cast<const char*>(file.buffer.data()), length));
    return rows;
}

// A game whose files hold real-world bytes, with one editor open.
struct Opened {
    TestGame t;
    QWidget* w = nullptr;

    explicit Opened(const QString& form)
    {
        // The bytes are roughened before the window opens, so that the editor loads them as they
        // will be compared. Messages from the opening are dropped, so a test sees those of its own
        // steps.
        test::roughenGameFiles(t.game());
        w = t.mainWindow().openWindow(form);
        t.prompter().clear();
    }
    // A missing control ends the whole program with its name, so callers may use the result
    // without a check.
    template <class T = QWidget> T* get(const QString& name)
    {
        T* c = w->findChild<T*>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    // Moves to the next record, as a person does.
    void next()
    {
        // Editors with a record list move by its current row, the others by their Next button. On
        // the last row the list is given a row past its end, which still leaves the record that
        // was shown.
        if (auto* list = w->findChild<QListWidget*>(QStringLiteral("lstDatabase")))
            list->setCurrentRow(list->currentRow() + 1);
        else
            get<QPushButton>(QStringLiteral("cmdNext"))->click();
        // Runs the events that the move has queued, so that work put off until then is done before
        // the caller looks.
        QCoreApplication::processEvents();
    }
    // Every record from the first, then one move past the last.
    void browseAll(std::size_t records)
    {
        if (!w->findChild<QListWidget*>(QStringLiteral("lstDatabase")))
            get<QPushButton>(QStringLiteral("cmdFirst"))->click();
        else
            w->findChild<QListWidget*>(QStringLiteral("lstDatabase"))->setCurrentRow(0);
        // With 3 records, two moves reach the last one and the third goes past it. That way
        // leaving the last record is tried as well.
        for (std::size_t i = 0; i < records; ++i)
            next();
    }
};

} // namespace

class TstFaithfulBytes : public QObject {
    Q_OBJECT
  private slots:
    void browsingWritesNothing_data();
    void browsingWritesNothing();
    void aTypedEditChangesThatFieldAlone_data();
    void aTypedEditChangesThatFieldAlone();
    void pickingAListedEntryOverAnOutOfListValueStoresIt();
    void aRenameIsFollowedAndItsUndoShown_data();
    void aRenameIsFollowedAndItsUndoShown();
};

// One row for each editor: its form and the file whose records it goes through.
void TstFaithfulBytes::browsingWritesNothing_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<FileId>("file");
    QTest::newRow("items") << "frmItem" << FileId::Item;
    QTest::newRow("monsters") << "frmMonster" << FileId::Monster;
    QTest::newRow("spells") << "frmSpell" << FileId::Spell;
    QTest::newRow("shops") << "frmShop" << FileId::Shop;
    QTest::newRow("classes") << "frmClass" << FileId::Class;
    QTest::newRow("races") << "frmRace" << FileId::Race;
    QTest::newRow("users") << "frmUser" << FileId::User;
    QTest::newRow("messages") << "frmMessage" << FileId::Message;
    QTest::newRow("actions") << "frmAction" << FileId::Action;
    QTest::newRow("bankbooks") << "frmBank" << FileId::Bank;
    QTest::newRow("rooms") << "frmRoom" << FileId::Room;
    QTest::newRow("textblocks") << "frmTextblock" << FileId::Textblock;
}

void TstFaithfulBytes::browsingWritesNothing()
{
    QFETCH(QString, form);
    QFETCH(FileId, file);
    Opened e(form);
    QVERIFY(e.w);
    const std::size_t records = rowsOf(e.t.game(), file).size();
    // With a single record there would be no move from one to another to test.
    QVERIFY(records > 1);
    // Both the bytes and the versions are taken after the rows were read and before the first
    // move, so everything the browsing does falls between the two readings.
    const auto before = test::gameFileBytes(e.t.game());
    test::DataVersions versions(e.t.game());

    e.browseAll(records);
    // Closing belongs to the test too: an edit the editor wrongly believes to be pending could be
    // written then.
    QVERIFY(e.t.mainWindow().closeWindow(form));
    QCoreApplication::processEvents();

    QCOMPARE(versions.moved(), std::string());
    // Every file of the game is compared and not just the one shown, since an editor could also
    // write to another.
    const auto after = test::gameFileBytes(e.t.game());
    for (const auto& [id, bytes] : before)
        QVERIFY2(after.at(id) == bytes, fileDef(id).kindWord);
    // No step to undo may appear either, since nothing was edited.
    QCOMPARE(e.t.mainWindow().undoHistory().undoSteps(), std::size_t{0});
}

// Each row names a control, what to type in it and the record's field whose bytes may change. The
// field name is looked up in the record's layout, so it must be spelled as it is there.
void TstFaithfulBytes::aTypedEditChangesThatFieldAlone_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<FileId>("file");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed"); // a choice: the entry's index; a check box: unused
    QTest::addColumn<QString>("field");
    // Text, number, choice, check box, date, time and reference fields.
    QTest::newRow("item text") << "frmItem" << FileId::Item << "txtName" << "Longsword" << "Name";
    QTest::newRow("item number") << "frmItem" << FileId::Item << "txtWeight" << "77" << "Weight";
    QTest::newRow("item choice") << "frmItem" << FileId::Item << "txtType" << "2" << "Type";
    QTest::newRow("item check box") << "frmItem" << FileId::Item << "chkGettable" << "" << "Gettable";
    QTest::newRow("item reference") << "frmItem" << FileId::Item << "txtDistructMsg" << "3" << "Distruct Msg";
    QTest::newRow("monster date") << "frmMonster" << FileId::Monster << "txtDateKilled" << "11/01/2006"
                                  << "Date Killed";
    QTest::newRow("monster time") << "frmMonster" << FileId::Monster << "txtTimeKilled" << "10:20:30"
                                  << "Time Killed";
    QTest::newRow("monster text") << "frmMonster" << FileId::Monster << "txtName" << "Orc" << "Name";
    QTest::newRow("spell text") << "frmSpell" << FileId::Spell << "txtShortName" << "frz" << "Short Name";
    QTest::newRow("shop text") << "frmShop" << FileId::Shop << "txtName" << "Smithy" << "Name";
    QTest::newRow("class number") << "frmClass" << FileId::Class << "txtExp" << "137" << "EXP %";
    QTest::newRow("race text") << "frmRace" << FileId::Race << "txtName" << "Gnome" << "Name";
    QTest::newRow("user text") << "frmUser" << FileId::User << "txtTitle" << "Knight" << "Title";
    QTest::newRow("message text") << "frmMessage" << FileId::Message << "txtMessageLine2" << "Hello"
                                  << "Line 2";
    QTest::newRow("action text") << "frmAction" << FileId::Action << "txtUserToRoom" << "%s waves"
                                 << "User to Room";
    QTest::newRow("bankbook number") << "frmBank" << FileId::Bank << "txtAmount" << "1234" << "Amount";
    QTest::newRow("room text") << "frmRoom" << FileId::Room << "txtName" << "Dark Hall" << "Name";
    QTest::newRow("textblock number") << "frmTextblock" << FileId::Textblock << "txtLinkTo" << "42" << "LinkTo";
}

void TstFaithfulBytes::aTypedEditChangesThatFieldAlone()
{
    QFETCH(QString, form);
    QFETCH(FileId, file);
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    Opened e(form);
    QVERIFY(e.w);
    // The first record is shown; take it to the one after, so that the
    // move goes on to a third.
    e.next();
    // Taken after the move, so what is compared is the effect of the edit and of the move that
    // stores it.
    const Rows before = rowsOf(e.t.game(), file);

    QWidget* c = e.get(control);
    if (auto* box = qobject_cast<QLineEdit*>(c)) {
        test::typeOver(box, typed);
    } else if (auto* list = qobject_cast<QComboBox*>(c)) {
        // The choice must differ from the present one, or nothing would change: with "2" typed and
        // entry 2 shown, entry 3 is picked.
        const int index = typed.toInt() == list->currentIndex() ? typed.toInt() + 1 : typed.toInt();
        list->setCurrentIndex(index);
        // Setting the index from code does not send the signal that a person's pick sends, so it
        // is sent here by hand.
        emit list->activated(index);
    } else if (auto* check = qobject_cast<QCheckBox*>(c)) {
        // A click turns the tick over, so the value changes whatever it was; this is why the row
        // has no text to type.
        check->click();
    }
    // Save is not pressed: moving to another record is what stores the edit.
    e.next();

    QCOMPARE(e.t.prompter().messages(), std::vector<std::string>{});
    const Rows after = rowsOf(e.t.game(), file);
    QCOMPARE(after.size(), before.size());
    const RecordLayout& layout = layoutOf(fileDef(file).record);
    // Gives the place of the field in the row, by offset and length, for the comparison below.
    const FieldDef& f = layout.fields()[static_cast<std::size_t>(layout.at(field.toStdString()))];
    int changed = 0;
    for (const auto& [key, row] : before) {
        // Looking up by the old key throws if the key is gone, so the edited field must not be
        // part of the record's key.
        const std::string& now = after.at(key);
        if (now == row)
            continue;
        ++changed;
        // Bytes from the offset up to, but not including, offset plus length may differ. For a
        // field at 10 with length 4 these are bytes 10 to 13; byte 9 and byte 14 must be as
        // before.
        for (std::size_t i = 0; i < row.size(); ++i)
            if (i < f.offset || i >= f.offset + f.packing.length)
                QVERIFY2(now[i] == row[i], qPrintable(QStringLiteral("byte %1 outside the field").arg(i)));
    }
    // Exactly one record may change, with one step to undo. None changed would mean that the edit
    // was lost or that the typed value was already stored.
    QCOMPARE(changed, 1);
    QCOMPARE(e.t.mainWindow().undoHistory().undoSteps(), std::size_t{1});
}

// A stored value no entry names shows as its own entry; picking a listed
// entry over it stores that entry at once.
void TstFaithfulBytes::pickingAListedEntryOverAnOutOfListValueStoresIt()
{
    Opened e(QStringLiteral("frmItem"));
    auto* type = e.get<QComboBox>(QStringLiteral("txtType"));
    auto* list = e.get<QListWidget>(QStringLiteral("lstDatabase"));
    list->setCurrentRow(1);
    // The rough bytes may already have given this record an entry of its own at the end of the
    // list; it is not counted among the listed ones.
    const int entries = type->count() - (type->currentText().endsWith(QStringLiteral("(not in the list)")) ? 1 : 0);
    // Listed entries have the indexes 0 to entries - 1, so this value lies beyond them: 10 entries
    // give 17.
    const int odd = entries + 7;
    const Rows before = rowsOf(e.t.game(), FileId::Item);
    // The list keeps each record's number as item data, and the key made from it finds the row
    // among those read above.
    const std::string key =
        *RecordIdentity::of(FileId::Item).keyOfNumber(list->item(1)->data(Qt::UserRole).toInt());
    // The changed row starts as a copy of the stored one, and the record with the odd Type is
    // packed over that copy.
    WorkingRecord r(layoutOf(RecordKind::Item));
    std::string row = before.at(key);
    r.fromRow(reinterpret_cast<const std::uint8_t*>(row.data()));
    r.setInteger("Type", odd);
    std::vector<std::uint8_t> bytes(row.begin(), row.end());
    r.toRow(bytes.data());
    // Another program stores the odd value; the editor shows it afresh.
    {
        DatFile& f = e.t.game().file(FileId::Item);
        RecordManager& rm = e.t.game().recordManager();
        // The key buffer has the full 255 bytes named in the call, with zeros after the key.
        std::uint8_t k[255] = {};
        std::memcpy(k, key.data(), key.size());
        // The record is fetched first because the update applies to the current one. The fetch
        // also fills the buffer, so the new bytes are copied in after it.
        QCOMPARE(f.call(rm, op::GetEqual, k, 255), status::Ok);
        std::memcpy(f.buffer.data(), bytes.data(), bytes.size());
        QCOMPARE(gvt::test::writeUnannounced(rm, f, op::Update), status::Ok);
    }
    // The write was not announced, so the editor still shows the old value; Discard makes it read
    // the record again.
    e.get<QPushButton>(QStringLiteral("cmdDiscard"))->click();
    // Compared with the helper's text and with the words written out, so a change of the wording
    // is noticed here.
    QCOMPARE(type->currentText(), notInListText(odd));
    QCOMPARE(type->currentText(), QStringLiteral("%1 (not in the list)").arg(odd));
    // The odd value's entry comes after all the listed ones, which keeps their indexes as they
    // were.
    QCOMPARE(type->currentIndex(), type->count() - 1);
    // The list widens to its entry: laid out again before the picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(type->width() >= type->sizeHint().width());
    GVT_VERIFY_SCREENSHOT(*e.w, QStringLiteral("choice-not-in-the-list"));

    // Moved away and back with nothing picked: still the odd value.
    list->setCurrentRow(2);
    // Coming back loads the stored record again, so this also shows that the move away did not
    // replace the odd value with a listed one.
    list->setCurrentRow(1);
    QCOMPARE(type->currentText(), notInListText(odd));

    // Picking "0" stores 0 on the next move, once.
    type->setCurrentIndex(0);
    // Sent by hand, as a change of index from code does not count as a person's pick.
    emit type->activated(0);
    list->setCurrentRow(2);
    WorkingRecord saved(layoutOf(RecordKind::Item));
    // Read back from the file, so the check is on the stored value and not on what the list shows.
    const std::string now = rowsOf(e.t.game(), FileId::Item).at(key);
    saved.fromRow(reinterpret_cast<const std::uint8_t*>(now.data()));
    QCOMPARE(saved.integer("Type"), 0);
    list->setCurrentRow(1);
    QCOMPARE(type->currentIndex(), 0);
    // With a listed value stored, the extra entry has to be gone again.
    QCOMPARE(type->count(), entries);
}

// Each row names a box whose text can be typed over. Bankbooks and textblocks use a number here,
// so for them it is the editing, saving and undoing that is tested.
void TstFaithfulBytes::aRenameIsFollowedAndItsUndoShown_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<FileId>("file");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("renamed");
    QTest::newRow("items") << "frmItem" << FileId::Item << "txtName" << "Renamed Item";
    QTest::newRow("monsters") << "frmMonster" << FileId::Monster << "txtName" << "Renamed Monster";
    QTest::newRow("spells") << "frmSpell" << FileId::Spell << "txtName" << "Lesser Frost Skin II";
    QTest::newRow("shops") << "frmShop" << FileId::Shop << "txtName" << "Renamed Shop";
    QTest::newRow("classes") << "frmClass" << FileId::Class << "txtName" << "Renamed Class";
    QTest::newRow("races") << "frmRace" << FileId::Race << "txtName" << "Renamed Race";
    QTest::newRow("users") << "frmUser" << FileId::User << "txtFirstName" << "Renamed";
    QTest::newRow("messages") << "frmMessage" << FileId::Message << "txtMessageLine1" << "Renamed line";
    QTest::newRow("actions") << "frmAction" << FileId::Action << "txtSingleToUser" << "You rename!";
    QTest::newRow("bankbooks") << "frmBank" << FileId::Bank << "txtAmount" << "4242";
    QTest::newRow("rooms") << "frmRoom" << FileId::Room << "txtName" << "Renamed Room";
    QTest::newRow("textblocks") << "frmTextblock" << FileId::Textblock << "txtLinkTo" << "4242";
}

// Rename and save: the kind's own list and every name box showing the
// record follow. Edit > Undo: the editor shows the record as restored, and
// the next move writes nothing.
void TstFaithfulBytes::aRenameIsFollowedAndItsUndoShown()
{
    QFETCH(QString, form);
    QFETCH(FileId, file);
    QFETCH(QString, control);
    QFETCH(QString, renamed);
    Opened e(form);
    QVERIFY(e.w);
    // The second record is used, so that the first item, which is changed further down for spells,
    // can be shown by itself in the Item editor.
    e.next();
    auto* box = e.get<QLineEdit>(control);
    // Kept as the box shows it, to compare with the other name boxes and with the text after the
    // undo.
    const QString shownBefore = box->text();
    // Null for the editors without a record list; the checks on the list are then passed over.
    auto* list = e.w->findChild<QListWidget*>(QStringLiteral("lstDatabase"));

    // A spell's name as another editor's name box shows it.
    QLineEdit* negateName = nullptr;
    if (file == FileId::Spell) {
        // The first item negates the shown spell; the Item editor shows it.
        const std::int32_t number = list->currentItem()->data(Qt::UserRole).toInt();
        Game& game = e.t.game();
        DatFile& items = game.file(FileId::Item);
        // The first item is fetched into the file's buffer, unpacked into the game's record,
        // changed, packed back and updated. Each step needs the one before it, and the update goes
        // to the record just fetched.
        QCOMPARE(items.call(game.recordManager(), op::GetFirst), status::Ok);
        game.rowToRecord(FileId::Item);
        game.record(RecordKind::Item).setInteger("Negate 1", number);
        game.recordToRow(FileId::Item);
        QCOMPARE(gvt::test::writeUnannounced(game.recordManager(), items, op::Update), status::Ok);
        // Opened after the write, so that the editor loads the item with the spell's number in it
        // and shows the name for it.
        QWidget* itemEditor = e.t.mainWindow().openWindow(QStringLiteral("frmItem"));
        negateName = itemEditor->findChild<QLineEdit*>(QStringLiteral("txtNegateName(0)"));
        QVERIFY(negateName);
        QCOMPARE(negateName->text(), shownBefore);
    }
    // A class's or race's name as the Item editor's lists name it.
    QComboBox* namesList = nullptr;
    int namesEntry = -1;
    if (file == FileId::Class || file == FileId::Race) {
        // In the Item editor's lists the entry for a class or race stands at the index equal to
        // its number, so the number serves as the index.
        namesEntry = list->currentItem()->data(Qt::UserRole).toInt();
        QWidget* itemEditor = e.t.mainWindow().openWindow(QStringLiteral("frmItem"));
        namesList = itemEditor->findChild<QComboBox*>(file == FileId::Class ? QStringLiteral("cmbClass(0)")
                                                                             : QStringLiteral("cmbRace(0)"));
        QVERIFY(namesList);
        // The list shows names without the blanks around them, while the box may show them, so the
        // expected text is trimmed.
        QCOMPARE(namesList->itemText(namesEntry), shownBefore.trimmed());
    }
    // Taken after the other editor is set up and before the rename: this is the state that the
    // undo must bring back.
    const Rows before = rowsOf(e.t.game(), file);

    test::typeOver(box, renamed);
    e.get<QPushButton>(QStringLiteral("cmdSave"))->click();
    QCoreApplication::processEvents();
    // Makes sure that the rename reached the file; without it the comparison after the undo would
    // prove nothing.
    QVERIFY(rowsOf(e.t.game(), file) != before);
    if (list)
        QTRY_VERIFY2(list->currentItem()->text().contains(renamed), qPrintable(list->currentItem()->text()));
    // The other editor is not touched, so its name box has to follow the save by itself. The check
    // waits, since that may happen through queued events.
    if (negateName)
        QTRY_COMPARE(negateName->text(), renamed);
    if (namesList)
        QTRY_COMPARE(namesList->itemText(namesEntry), renamed);

    e.t.mainWindow().findChild<QAction*>(QStringLiteral("mnuUndo"))->trigger();
    // The rows must be equal byte for byte, rough bytes included, and not just in the renamed
    // field.
    QCOMPARE(rowsOf(e.t.game(), file), before);
    // The file is compared at once, but the windows are given time to show the restored record.
    QTRY_COMPARE(box->text(), shownBefore);
    if (list)
        QTRY_VERIFY(!list->currentItem()->text().contains(renamed));
    if (negateName)
        QTRY_COMPARE(negateName->text(), shownBefore);
    if (namesList)
        QTRY_COMPARE(namesList->itemText(namesEntry), shownBefore.trimmed());

    // Nothing of the undone values is left to be written back.
    test::DataVersions versions(e.t.game());
    // The move would store an edit still pending, so an editor that kept the undone text would
    // write it back here. The versions are taken after the undo, so its own writes are not
    // counted.
    e.next();
    QCOMPARE(versions.moved(), std::string());
    QCOMPARE(rowsOf(e.t.game(), file), before);
    // The undone rename must still be there to redo after the move.
    QVERIFY(e.t.mainWindow().undoHistory().canRedo());
}

GVT_WINDOW_TEST(TstFaithfulBytes)
#include "tst_faithfulbytes.moc"
