// The Database Exporter, Importer and Deleter windows, driven as a person would.
#include "core/exchange/exchangekind.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "core/storage/status.h"
#include "gui/shell/mainwindow.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace gvt;

namespace {

// Finds a control by its object name and type. A wrong name gives null, and the warning puts that
// name in the test's output before a caller goes on to use it.
template <class T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qWarning("no control %s", name);
    return c;
}

void click(QWidget* w, const char* name)
{
    QAbstractButton* b = child<QAbstractButton>(w, name);
    // A failed check here leaves this helper alone; the calling test is marked as failed but runs
    // on. The click does nothing on a disabled button, as with a person's mouse.
    QVERIFY(b);
    b->click();
}

// Reads in binary so that the line ends stay as written, which the checks for "\r\n" in the log
// need. A file that can't be opened gives an empty string, and the checks on its content then
// fail.
std::string readAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Asks the record manager anew on each call, so the count is that of the stored file and not of
// what a window shows.
int recordCount(Game& game, FileId id)
{
    FileInfo fi;
    game.recordManager().fileInfo(game.file(id).pos, fi);
    return static_cast<int>(fi.recordCount);
}

} // namespace

class TstExchangeWindows : public QObject {
    Q_OBJECT
  private slots:
    void exporterWritesTheChosenFormatAndRemembersItsSettings();
    void importerUpdatesAndLogs();
    void deleterDeletesARange();
};

void TstExchangeWindows::exporterWritesTheChosenFormatAndRemembersItsSettings()
{
    test::TestGame t;
    QTemporaryDir out;
    MainWindow& mw = t.mainWindow();
    QWidget* w = mw.openWindow(QStringLiteral("frmDatabaseExport"));
    QVERIFY(w);
    // Made larger than the size hint so that the whole form fits in the picture.
    w->parentWidget()->resize(w->sizeHint() + QSize(40, 40));
    auto* folder = child<QLineEdit>(w, "Dir1");
    folder->setText(out.path());
    click(w, "cmdAll");
    QVERIFY(child<QCheckBox>(w, "chkUsers")->isChecked());
    // The database has no users or bankbooks: choosing it takes them off.
    click(w, "optAccessDB");
    QVERIFY(!child<QCheckBox>(w, "chkUsers")->isChecked());
    QVERIFY(!child<QCheckBox>(w, "chkBankbooks")->isEnabled());
    QVERIFY(child<QLabel>(w, "lblFormatNote")->text().contains("GVT-DataExport.sqlite"));
    // All must pass over the boxes that this format has switched off.
    click(w, "cmdAll");
    QVERIFY(!child<QCheckBox>(w, "chkBankbooks")->isChecked());
    // A range box follows its All box.
    QVERIFY(!child<QLineEdit>(w, "txtItemsFrom")->isEnabled());
    // The All box starts ticked, so this click takes the tick off and opens the range.
    click(w, "chkItemsAll");
    QVERIFY(child<QLineEdit>(w, "txtItemsFrom")->isEnabled());
    child<QLineEdit>(w, "txtItemsFrom")->setText("1");
    child<QLineEdit>(w, "txtItemsTo")->setText("5");
    GVT_VERIFY_SCREENSHOT(*w->parentWidget(), "exchange-exporter");

    // Cleared before the run, so that the comparison after it sees the messages of this export
    // alone.
    t.prompter().clear();
    click(w, "cmdGo");
    QCOMPARE(t.prompter().messages(), std::vector<std::string>{"Export Complete."});
    QVERIFY(
        std::filesystem::exists(std::filesystem::path(out.path().toStdString()) / "GVT-DataExport.sqlite"));
    // The main window and the Go button must be usable again once the export has ended.
    QVERIFY(mw.isEnabled());
    QVERIFY(child<QPushButton>(w, "cmdGo")->isEnabled());

    click(w, "optTextfile");
    QVERIFY(child<QCheckBox>(w, "chkUsers")->isEnabled());
    // None and then Items leaves a single kind to export; its range of 1 to 5 still stands from
    // above.
    click(w, "cmdNone");
    click(w, "chkItems");
    t.prompter().clear();
    click(w, "cmdGo");
    QCOMPARE(t.prompter().messages(), std::vector<std::string>{"Export Complete."});
    const std::string items = readAll(std::filesystem::path(out.path().toStdString()) / "GVT-Items.txt");
    // A search backwards from position 0 can match at the start alone, so this tests how the file
    // begins.
    QVERIFY(items.rfind("Number\tName\t", 0) == 0);
    // The count is written as a long because QCOMPARE wants both sides to be of one type.
    QCOMPARE(std::count(items.begin(), items.end(), '\n'), 6L); // header and items 1 to 5

    // The settings are read after the window has closed, which is when they have to be stored. An
    // All box without its tick is stored as "0".
    QVERIFY(mw.closeWindow(QStringLiteral("frmDatabaseExport")));
    Settings& s = t.settings();
    QCOMPARE(QString::fromStdString(s.read("Options", "ExportPath")), out.path());
    QCOMPARE(s.read("Options", "ExportItemsAll"), std::string("0"));
    QCOMPARE(s.read("Options", "ExportItemsTo"), std::string("5"));
    // A newly opened window must take up the stored folder, the All box and the range.
    w = mw.openWindow(QStringLiteral("frmDatabaseExport"));
    QCOMPARE(child<QLineEdit>(w, "Dir1")->text(), out.path());
    QVERIFY(!child<QCheckBox>(w, "chkItemsAll")->isChecked());
    QCOMPARE(child<QLineEdit>(w, "txtItemsTo")->text(), QStringLiteral("5"));
}

void TstExchangeWindows::importerUpdatesAndLogs()
{
    test::TestGame t;
    QTemporaryDir out;
    MainWindow& mw = t.mainWindow();
    QWidget* w = mw.openWindow(QStringLiteral("frmDatabaseExport"));
    // The exporter makes the database that the importer reads below, so both windows get the same
    // folder.
    child<QLineEdit>(w, "Dir1")->setText(out.path());
    click(w, "chkItems");
    click(w, "optAccessDB");
    click(w, "cmdGo");
    QVERIFY(mw.closeWindow(QStringLiteral("frmDatabaseExport")));

    w = mw.openWindow(QStringLiteral("frmDatabaseImport"));
    QVERIFY(w);
    w->parentWidget()->resize(w->sizeHint() + QSize(40, 40));
    child<QLineEdit>(w, "Dir1")->setText(out.path());
    click(w, "chkItems");
    click(w, "optUpdate");
    click(w, "optErrorsOnly");
    t.prompter().clear();
    // The answers are queued in the order in which the questions come: yes starts the import, no
    // leaves the log unopened.
    t.prompter().answerYes(); // Are you sure?
    t.prompter().answerNo();  // view the log?
    click(w, "cmdGo");
    QCOMPARE(
        t.prompter().texts(ScriptedPrompter::Kind::Question),
        (std::vector<std::string>{"Are you sure you want to continue?", "Import complete, view log file?"}));
    // The import ends with a question and not with a message.
    QVERIFY(t.prompter().messages().empty());
    const std::string log = readAll(std::filesystem::path(out.path().toStdString()) / "GVT-ImportLog.log");
    QVERIFY(log.rfind("Import job started ", 0) == 0);
    QVERIFY(log.find("\r\n\r\n\r\nComplete - ") != std::string::npos);
    GVT_VERIFY_SCREENSHOT(*w->parentWidget(), "exchange-importer");

    click(w, "cmdNotes");
    QVERIFY(t.prompter().messages().back().rfind("Notes on the Database Importer:\r\n-----", 0) == 0);
    // A folder that holds no log, so the button must name the path it looked for.
    child<QLineEdit>(w, "Dir1")->setText(out.path() + "/none");
    click(w, "cmdLog");
    QCOMPARE(t.prompter().messages().back(),
             (out.path() + "/none/GVT-ImportLog.log was not found.").toStdString());
    // Put back before closing, or the stored import path would end in "/none".
    child<QLineEdit>(w, "Dir1")->setText(out.path());
    QVERIFY(mw.closeWindow(QStringLiteral("frmDatabaseImport")));
    QCOMPARE(QString::fromStdString(t.settings().read("Options", "ImportPath")), out.path());
}

void TstExchangeWindows::deleterDeletesARange()
{
    test::TestGame t;
    MainWindow& mw = t.mainWindow();
    QWidget* w = mw.openWindow(QStringLiteral("frmDatabaseDeleter"));
    QVERIFY(w);
    w->parentWidget()->resize(w->sizeHint() + QSize(40, 40));
    Game& game = t.game();
    const int races = recordCount(game, FileId::Race);
    // Two races are deleted below, so three or more are needed for some to be left.
    QVERIFY(races >= 3);
    QVERIFY(!child<QLineEdit>(w, "txtRacesFrom")->isEnabled());
    // Races is ticked first and then its All box is cleared, which opens the range.
    click(w, "chkRaces");
    click(w, "chkRacesAll");
    QVERIFY(child<QLineEdit>(w, "txtRacesFrom")->isEnabled());
    child<QLineEdit>(w, "txtRacesFrom")->setText("1");
    child<QLineEdit>(w, "txtRacesTo")->setText("2");
    QVERIFY(!child<QCheckBox>(w, "chkRoomsAll")->isEnabled());
    GVT_VERIFY_SCREENSHOT(*w->parentWidget(), "exchange-deleter");

    // Answering no must leave every race in place; the count is compared with the one taken at the
    // start.
    t.prompter().answerNo();
    click(w, "cmdGo");
    QCOMPARE(recordCount(game, FileId::Race), races);

    t.prompter().clear();
    t.prompter().answerYes();
    click(w, "cmdGo");
    QCOMPARE(t.prompter().messages(), std::vector<std::string>{"Deletion Complete."});
    // The range takes in both of its ends: 1 to 2 is two records.
    QCOMPARE(recordCount(game, FileId::Race), races - 2);
    QVERIFY(mw.isEnabled());
    QVERIFY(child<QPushButton>(w, "cmdCancel")->isEnabled());
}

GVT_WINDOW_TEST(TstExchangeWindows)
#include "tst_exchangewindows.moc"
