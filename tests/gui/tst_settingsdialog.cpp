/*
 * Drives the settings window inside a main window and checks what it shows and what Save, Cancel
 * and Recreate leave behind. A test builds a Dialog, whose TestGame holds the game folders, the
 * settings file, the open game and a prompter that collects messages. Values the window should
 * show are written to the settings before open(). The controls are then worked by object name, and
 * the file on disk and the open game are compared with a snapshot or an expected value. After a
 * click that may close windows, flushDeletes() runs before the test asks whether they are gone.
 */
#include "core/game/gamefilekeys.h"
#include "core/settings/inifile.h"
#include "gui/settings/settingswindow.h"
#include "gui/shell/mainwindow.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeView>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace gvt;
using gvt::test::TestGame;

namespace {

namespace fs = std::filesystem;

// Reads in binary so that two snapshots can be compared byte for byte. A file that cannot be
// opened gives an empty string, not an error.
std::string fileText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the demo game in `to`, its files named for other call letters.
void copyGame(const std::string& from, const fs::path& to, const std::string& letters)
{
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
        std::string name = e.path().filename().string();
        // The w and the two call letters after it are replaced: with "ZZ", WCCMSG2.DB becomes
        // WZZMSG2.DB. The new letters must also be two, or the names no longer have the form the
        // game looks for. Files that do not start with w keep their names.
        if (name.size() > 3 && (name[0] == 'W' || name[0] == 'w'))
            name = "W" + letters + name.substr(3);
        // Without options copy_file throws when the target exists, so a test needs a fresh folder
        // for each copy.
        fs::copy_file(e.path(), to / name);
    }
}

// A window that keeps edits it could not save: it refuses to close.
class Stubborn : public QWidget {
  protected:
    // An ignored close event makes QWidget::close() return false and leaves the window up.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Counts the rows whose data contain the given bytes, looking into the database file directly
// instead of through the game. The result stays -1 when the query yields no row, for instance
// because the file or the table is missing, so a failed lookup cannot pass for a count of 0.
int rowsHolding(const fs::path& db, const std::string& text)
{
    sqlite3* h = nullptr;
    // Read-only, so the check neither changes the database nor creates a missing one.
    sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "SELECT count(*) FROM data_t WHERE instr(data, ?) > 0", -1, &s, nullptr);
    // Bound as a blob because instr() searches byte by byte only when both of its arguments are
    // blobs. SQLITE_STATIC makes no copy, which is enough here as text outlives the statement.
    sqlite3_bind_blob(s, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    int n = -1;
    if (sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(h);
    return n;
}

// One game with its main window, and the settings window on top of it. w does not own the window
// and is not reset when the window closes, so after a Save or Cancel it may only be used again
// once open() has run or isOpen() has returned true.
struct Dialog {
    TestGame t;
    SettingsWindow* w = nullptr;

    void open()
    {
        // The cast gives null when the window is missing or of another class, and the next line
        // records that as a failure.
        w = qobject_cast<SettingsWindow*>(t.mainWindow().openWindow(QStringLiteral("frmSettings")));
        QVERIFY(w);
    }
    // Looks a control up by object name and type together, so a control of the wrong type counts
    // as missing too. qFatal ends the whole run and names the control, which lets callers use the
    // result without a null check.
    template <class T> T* find(const char* name) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    // Takes a folder the way a user does, by typing it and pressing Enter. The key is needed
    // because setText() on its own emits no returnPressed().
    void chooseFolder(const QString& path)
    {
        auto* box = find<QLineEdit>("txtFolder");
        box->setText(path);
        QTest::keyClick(box, Qt::Key_Return);
    }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // Returns the rows in the order shown, so a comparison with this list checks the sorting as
    // well.
    QStringList files() const
    {
        QStringList out;
        auto* list = find<QListWidget>("File1");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Asks the main window by name instead of testing w, which keeps its old value after the
    // window has closed.
    bool isOpen() { return t.mainWindow().window(QStringLiteral("frmSettings")) != nullptr; }
    // Answers from the settings object in memory. Tests that need to know what reached the disk
    // use fileText() or a new IniFile.
    std::string read(const char* key) { return t.settings().read("Settings", key); }
};

// deleteLater() only posts an event, which Qt handles on the way back to an event loop. A test
// function does not return to one between its steps, so the pending deletions are carried out
// here, for all objects.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// QTest runs the private slots as tests in the order they are declared. The slot ending in _data
// is not a test itself: it supplies the rows for the slot of the same name.
class TstSettingsDialog : public QObject {
    Q_OBJECT

  private slots:
    void showsTheStoredSettings();
    void aFolderThatNoLongerExistsOpensAtTheProgramFolder();
    void theFileListShowsGameFilesOfEitherFormat();
    void saveReopensOnTheNewFolderAndCallLetters();
    void cancelAndEscapeWriteNothing();
    void recreateThenCancelKeepsTheDefaultsAndTheOpenGame();
    void recreateReplacesAReadOnlyFile();
    void callLettersAreCheckedBeforeAnythingIsWritten_data();
    void callLettersAreCheckedBeforeAnythingIsWritten();
    void saveStopsWhenAWindowKeepsEditsItCouldNotSave();
    void saveTakesTheFolderTheBoxShows();
    void screenshot();
};

void TstSettingsDialog::showsTheStoredSettings()
{
    Dialog d;
    d.t.settings().write("Settings", "AutoCompile", "1");
    d.open();
    QCOMPARE(d.w->windowTitle(), QStringLiteral("Settings"));
    // folder() has no slash at the end while demoFolder() has one, hence the added character here
    // and in the tests below.
    QCOMPARE(d.w->folder() + QLatin1Char('/'), QString::fromStdString(d.t.demoFolder()));
    QCOMPARE(d.find<QLineEdit>("txtFolder")->text() + QLatin1Char('/'),
             QString::fromStdString(d.t.demoFolder()));
    QCOMPARE(d.find<QLineEdit>("txtDatCallLetters")->text(), QStringLiteral("cc"));
    QVERIFY(d.find<QCheckBox>("chkAutoCompile")->isChecked());
    QCOMPARE(d.find<QCheckBox>("chkAutoCompile")->text(), QStringLiteral("AutoCompile Update on exit:"));
    QCOMPARE(d.find<QPushButton>("cmdRecreateINI")->text(), QStringLiteral("Recreate settings.ini"));
    QCOMPARE(d.find<QPushButton>("cmdSave")->text(), QStringLiteral("&Save"));
    QCOMPARE(d.find<QPushButton>("cmdCancel")->text(), QStringLiteral("&Cancel"));
    // The tree must have the stored folder as its current entry, not merely contain it.
    const QModelIndex current = d.find<QTreeView>("Dir1")->currentIndex();
    QVERIFY(current.isValid());
    QCOMPARE(current.data().toString(), QStringLiteral("demo"));
    QCOMPARE(d.files().size(), 12);
}

// A missing folder can come from the settings file or from typing. Either way folder() must end up
// on a directory that exists.
void TstSettingsDialog::aFolderThatNoLongerExistsOpensAtTheProgramFolder()
{
    Dialog d;
    d.t.settings().write("Settings", "WGPath", d.t.folder() + "gone/");
    d.t.settings().write("Settings", "AutoCompile", "0");
    d.open();
    QCOMPARE(d.w->folder() + QLatin1Char('/'), QString::fromStdString(d.t.folder()));
    QVERIFY(!d.find<QCheckBox>("chkAutoCompile")->isChecked());
    // A typed folder that does not exist is not taken.
    d.chooseFolder(QString::fromStdString(d.t.folder() + "gone"));
    QCOMPARE(d.w->folder() + QLatin1Char('/'), QString::fromStdString(d.t.folder()));
}

void TstSettingsDialog::theFileListShowsGameFilesOfEitherFormat()
{
    Dialog d;
    const fs::path other = d.t.folder() + "other";
    fs::create_directories(other);
    // Three names fit: a w at the start and .dat or .db at the end, in any case. The others fail
    // on one point or more: notes.txt on both, zzitem2.dat on its first letter and w.db.bak on its
    // ending.
    for (const char* name :
         {"wzzitem2.dat", "WZZROOM2.DB", "WzzMsg2.Dat", "notes.txt", "zzitem2.dat", "w.db.bak"})
        std::ofstream(other / name) << "x";
    // A directory whose name fits the pattern must still be left out of the list.
    fs::create_directories(other / "wfolder.dat");
    d.open();
    d.chooseFolder(QString::fromStdString(other.string()));
    // The order ignores case: item, msg, room. A plain byte order would put WZZROOM2.DB first and
    // wzzitem2.dat last.
    QCOMPARE(d.files(), (QStringList{QStringLiteral("wzzitem2.dat"), QStringLiteral("WzzMsg2.Dat"),
                                     QStringLiteral("WZZROOM2.DB")}));
}

void TstSettingsDialog::saveReopensOnTheNewFolderAndCallLetters()
{
    Dialog d;
    const fs::path other = d.t.folder() + "other game";
    copyGame(d.t.demoFolder(), other, "ZZ");
    // An editor with a typed change: closing it saves what it shows.
    QWidget* messages = d.t.mainWindow().openWindow(QStringLiteral("frmMessage"));
    QVERIFY(messages);
    auto* line = messages->findChild<QLineEdit*>(QStringLiteral("txtMessageLine1"));
    // With the old text selected, the typed keys replace it instead of being added to it.
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("Typed before the move"));

    d.open();
    d.chooseFolder(QString::fromStdString(other.string()));
    d.find<QLineEdit>("txtDatCallLetters")->setText(QStringLiteral("zz"));
    d.find<QCheckBox>("chkAutoCompile")->setChecked(true);
    d.click("cmdSave");
    flushDeletes();

    // The folder was typed without a slash at the end but is stored with one.
    QCOMPARE(d.read("WGPath"), other.string() + "/");
    QCOMPARE(d.read("DatCallLetters"), std::string("zz"));
    QCOMPARE(d.read("AutoCompile"), std::string("1"));
    QCOMPARE(d.t.game().callLetters(), std::string("zz"));
    // Every file must have moved to the new game. The path is the lower-case name made from
    // folder, letters and suffix, not the spelling on disk, where copyGame() wrote names such as
    // WZZMSG2.DB.
    for (int i = 0; i < FileCount; ++i) {
        const auto id = static_cast<FileId>(i);
        QVERIFY(d.t.game().isOpen(id));
        QCOMPARE(d.t.game().file(id).path, other.string() + "/wzz" + fileDef(id).suffix);
    }
    QVERIFY(d.t.mainWindow().mdiArea()->subWindowList().isEmpty());
    // The edit must be in the old game and not in the new one. This holds only if the editor is
    // closed, and so saves, while the old game is still open; closing it after the switch would
    // put the text into the wrong database.
    QCOMPARE(rowsHolding(fs::path(d.t.demoFolder()) / "WCCMSG2.DB", "Typed before the move"), 1);
    QCOMPARE(rowsHolding(other / "WZZMSG2.DB", "Typed before the move"), 0);
    QVERIFY(d.t.prompter().messages().empty());
}

void TstSettingsDialog::cancelAndEscapeWriteNothing()
{
    Dialog d;
    const fs::path other = d.t.folder() + "other";
    fs::create_directories(other);
    // Cancel comes first and Escape second, in the same main window, so the second pass also shows
    // that the dialog can be opened again after it was closed.
    for (bool escape : {false, true}) {
        d.open();
        // Taken after open(), so the comparison covers only what is done in the dialog.
        const std::string before = fileText(d.t.settingsFile());
        d.chooseFolder(QString::fromStdString(other.string()));
        d.find<QLineEdit>("txtDatCallLetters")->setText(QStringLiteral("qq"));
        d.find<QCheckBox>("chkAutoCompile")->setChecked(true);
        if (escape)
            QTest::keyClick(d.find<QLineEdit>("txtDatCallLetters"), Qt::Key_Escape);
        else
            d.click("cmdCancel");
        flushDeletes();
        QVERIFY(!d.isOpen());
        QCOMPARE(fileText(d.t.settingsFile()), before);
        QCOMPARE(d.t.game().callLetters(), std::string("cc"));
    }
}

void TstSettingsDialog::recreateThenCancelKeepsTheDefaultsAndTheOpenGame()
{
    Dialog d;
    const fs::path other = d.t.folder() + "other";
    fs::create_directories(other);
    // The settings now name another game than the open one, which was opened with cc. Without this
    // difference the test could not tell the defaults from the old values.
    d.t.settings().write("Settings", "WGPath", other.string() + "/");
    d.t.settings().write("Settings", "DatCallLetters", "zz");
    d.t.settings().write("Settings", "AutoCompile", "1");
    d.t.settings().write("Windows", "ItemTop", "777");
    d.open();
    QCOMPARE(d.find<QLineEdit>("txtDatCallLetters")->text(), QStringLiteral("zz"));

    d.click("cmdRecreateINI");
    QCOMPARE(d.w->folder() + QLatin1Char('/'), QString::fromStdString(d.t.demoFolder()));
    QCOMPARE(d.find<QLineEdit>("txtDatCallLetters")->text(), QStringLiteral("cc"));
    QVERIFY(!d.find<QCheckBox>("chkAutoCompile")->isChecked());
    // Recreate writes the file at once, without waiting for Save. The snapshot lies between the
    // two clicks to show that Cancel neither undoes nor changes what was written.
    const std::string defaults = fileText(d.t.settingsFile());
    d.click("cmdCancel");
    flushDeletes();

    QCOMPARE(fileText(d.t.settingsFile()), defaults);
    // A new IniFile reads from disk, past the settings object. A missing key becomes "?" and so
    // shows up as a difference.
    for (const auto& e : d.t.settings().createdValues())
        QCOMPARE(IniFile(d.t.settingsFile()).read(e.section, e.key).value_or("?"), e.value);
    // The game stays open from the old settings until a Save.
    QCOMPARE(d.t.game().callLetters(), std::string("cc"));
    for (int i = 0; i < FileCount; ++i)
        QVERIFY(d.t.game().isOpen(static_cast<FileId>(i)));
    // The new file took the old one's place by a rename: nothing else is left.
    int entries = 0;
    // Each name containing "settings" adds 1, so a temporary or backup copy left beside the file
    // would make the sum 2.
    for (const auto& e : fs::directory_iterator(d.t.folder()))
        entries += e.path().filename().string().find("settings") != std::string::npos ? 1 : 0;
    QCOMPARE(entries, 1);
}

void TstSettingsDialog::recreateReplacesAReadOnlyFile()
{
    Dialog d;
    d.t.settings().write("Settings", "DatCallLetters", "zz");
    // The permission goes last, as the write above still needs the file writable. On POSIX systems
    // a rename needs write access to the folder, not to the file it replaces, so Recreate can work
    // where writing in place would fail.
    fs::permissions(d.t.settingsFile(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    d.open();
    d.click("cmdRecreateINI");
    QCOMPARE(IniFile(d.t.settingsFile()).read("Settings", "DatCallLetters").value_or("?"), std::string("cc"));
    QCOMPARE(d.find<QLineEdit>("txtDatCallLetters")->text(), QStringLiteral("cc"));
    QVERIFY(d.t.prompter().messages().empty());
}

void TstSettingsDialog::callLettersAreCheckedBeforeAnythingIsWritten_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("two letters") << "zz" << true;
    QTest::newRow("one letter") << "z" << true;
    QTest::newRow("empty: the default") << "" << true;
    QTest::newRow("dot") << "a." << false;
    QTest::newRow("dots") << ".." << false;
    QTest::newRow("slash") << "/" << false;
    QTest::newRow("backslash") << "a\\" << false;
    QTest::newRow("tab") << "\t" << false;
    QTest::newRow("three") << "abc" << false;
}

void TstSettingsDialog::callLettersAreCheckedBeforeAnythingIsWritten()
{
    QFETCH(QString, letters);
    QFETCH(bool, accepted);
    Dialog d;
    // Typing stops at two characters; a longer value comes from the file.
    if (letters.size() > 2)
        d.t.settings().write("Settings", "DatCallLetters", letters.toStdString());
    d.open();
    auto* box = d.find<QLineEdit>("txtDatCallLetters");
    // insert() puts the text in as typing does, subject to the box's length limit and validator.
    // The comparison that follows makes sure the value arrived whole, so a refusal comes from Save
    // and not from the box.
    if (letters.size() <= 2) {
        box->clear();
        box->insert(letters);
    }
    QCOMPARE(box->text(), letters);
    const std::string shownBefore = fileText(d.t.settingsFile());
    d.click("cmdSave");
    flushDeletes();
    if (accepted) {
        QVERIFY(d.t.prompter().messages().empty());
        QVERIFY(!d.isOpen());
        // Call letters are held padded to two characters: "zz" stays as it is, "z" becomes "z "
        // and an empty box gives the default "cc". The expression builds the same by appending and
        // cutting to two.
        QCOMPARE(d.t.game().callLetters(),
                 (letters.toStdString() + (letters.isEmpty() ? "cc" : "  ")).substr(0, 2));
        return;
    }
    QCOMPARE(d.t.prompter().messages(),
             std::vector<std::string>{
                 "The call letters must be one or two characters, none of them \"/\", \"\\\", "
                 "\".\" or a control character: they become part of the game files' names (w "
                 "+ call letters + item2.dat). Nothing was saved."});
    QCOMPARE(fileText(d.t.settingsFile()), shownBefore);
    QVERIFY(d.isOpen());
    QCOMPARE(d.t.game().callLetters(), std::string("cc"));
}

void TstSettingsDialog::saveStopsWhenAWindowKeepsEditsItCouldNotSave()
{
    Dialog d;
    MainWindow& mw = d.t.mainWindow();
    // Registered before it is opened, so that the name leads to a Stubborn window.
    mw.registerWindow(QStringLiteral("frmHelpRooms"), [](Game&, WindowHost&) { return new Stubborn; });
    QVERIFY(mw.openWindow(QStringLiteral("frmHelpRooms")));
    const fs::path other = d.t.folder() + "other";
    // A complete game waits in the new folder, so the window that will not close is the only thing
    // in the way of the Save.
    copyGame(d.t.demoFolder(), other, "ZZ");
    d.open();
    const std::string before = fileText(d.t.settingsFile());
    d.chooseFolder(QString::fromStdString(other.string()));
    d.find<QLineEdit>("txtDatCallLetters")->setText(QStringLiteral("zz"));
    d.click("cmdSave");
    flushDeletes();
    QCOMPARE(d.t.prompter().messages(),
             std::vector<std::string>{"Nothing was saved, and the open game is still the one in " +
                                      d.t.demoFolder() +
                                      ": a window keeps changes it could not save. Save or discard them "
                                      "there, then save the settings again."});
    QCOMPARE(d.t.game().callLetters(), std::string("cc"));
    QCOMPARE(d.t.game().file(FileId::Item).path, d.t.demoFolder() + "wccitem2.dat");
    QVERIFY(d.t.game().isOpen(FileId::Item));
    // The settings still name the open game, so nothing run from them (the
    // update file, the next start) goes to the other one; the dialog stays
    // with the choices for a second try.
    QCOMPARE(fileText(d.t.settingsFile()), before);
    QVERIFY(d.isOpen());
    QCOMPARE(d.w->folder(), QString::fromStdString(other.string()));
    QCOMPARE(d.find<QLineEdit>("txtDatCallLetters")->text(), QStringLiteral("zz"));
}

void TstSettingsDialog::saveTakesTheFolderTheBoxShows()
{
    Dialog d;
    const fs::path other = d.t.folder() + "other game";
    // The copy keeps the same call letters, so only the folder differs between the two games.
    copyGame(d.t.demoFolder(), other, "CC");
    // Typed, Enter not pressed.
    d.open();
    d.find<QLineEdit>("txtFolder")->setText(QString::fromStdString(other.string() + "/"));
    d.click("cmdSave");
    flushDeletes();
    QVERIFY(d.t.prompter().messages().empty());
    // The typed path already ends in a slash, and the stored one must not end in two.
    QCOMPARE(d.read("WGPath"), other.string() + "/");
    QCOMPARE(d.t.game().file(FileId::Item).path, other.string() + "/wccitem2.dat");

    // A folder that does not exist, or none, is refused with nothing written.
    for (const std::string& typed : {d.t.folder() + "gone", std::string("  ")}) {
        // The prompter collects messages, and the comparison below expects exactly one for each
        // pass.
        d.t.prompter().clear();
        d.open();
        const std::string before = fileText(d.t.settingsFile());
        d.find<QLineEdit>("txtFolder")->setText(QString::fromStdString(typed));
        d.click("cmdSave");
        flushDeletes();
        QCOMPARE(d.t.prompter().messages(),
                 std::vector<std::string>{typed == "  " ? "Type or choose the folder of the game files. "
                                                          "Nothing was saved."
                                                        : "The folder " + typed +
                                                              " does not exist. Nothing was saved."});
        QVERIFY(d.isOpen());
        QCOMPARE(fileText(d.t.settingsFile()), before);
        QCOMPARE(d.t.game().file(FileId::Item).path, other.string() + "/wccitem2.dat");
    }
}

void TstSettingsDialog::screenshot()
{
    Dialog d;
    // A fixed size set before showing keeps the picture's dimensions the same from run to run.
    d.t.mainWindow().resize(1000, 700);
    d.t.mainWindow().show();
    d.open();
    QVERIFY(QTest::qWaitForWindowExposed(d.w));
    // Gives pending layout and paint events time to finish before the picture is taken.
    QTest::qWait(100);
    GVT_VERIFY_SCREENSHOT(*d.t.mainWindow().mdiArea(), QStringLiteral("settingsdialog"));
}

GVT_WINDOW_TEST(TstSettingsDialog)
#include "tst_settingsdialog.moc"
