#include "support/windowtest.h"
#include "gui/shell/desktopfile.h"
#include "gui/shell/mainwindow.h"
#include "support/testgame.h"

#include <QtTest>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <fstream>

using namespace gvt;
using gvt::test::TestGame;

// The buttons that show a log or the quest file in the desktop's program
// for it: when no program takes the file, the person is told, with its path.
class TstDesktopFiles : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { setDesktopOpener({}); }
    void aFileNoProgramOpensIsNamed_data();
    void aFileNoProgramOpensIsNamed();
};

void TstDesktopFiles::aFileNoProgramOpensIsNamed_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::newRow("mass room editor log") << "mnuMassRoomEditor"
                                          << "frmMassRoomEditor"
                                          << "cmdLog"
                                          << "GVT-MassRoomEditor.log";
    QTest::newRow("importer log") << "mnuDatabaseImporter"
                                  << "frmDatabaseImport"
                                  << "cmdLog"
                                  << "GVT-ImportLog.log";
    QTest::newRow("quest file") << "mnuQuestOrganizer"
                                << "frmQuests"
                                << "cmdEditFile"
                                << "GVT-Quests.txt";
}

void TstDesktopFiles::aFileNoProgramOpensIsNamed()
{
    QFETCH(QString, menu);
    QFETCH(QString, form);
    QFETCH(QString, button);
    QFETCH(QString, file);
    TestGame t;
    const std::string path = t.folder() + file.toStdString();
    // The unnamed stream creates an empty file and closes it at the end of the statement, so there
    // is a file for the button to hand over.
    std::ofstream{path};
    MainWindow& mw = t.mainWindow();
    mw.findChild<QAction*>(menu)->trigger();
    QWidget* w = mw.window(form);
    QVERIFY(w);
    // The importer's log is in the folder it imports from.
    if (auto* folder = w->findChild<QLineEdit*>(QStringLiteral("Dir1")))
        folder->setText(QString::fromStdString(t.folder()));

    QList<QUrl> handed;
    for (const bool taken : {true, false}) {
        t.prompter().clear();
        setDesktopOpener([&handed, taken](const QUrl& url) {
            handed << url;
            return taken;
        });
        QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
        // The list is kept across both rounds: one URL after the first click, two after the
        // second.
        QCOMPARE(handed.size(), taken ? 1 : 2);
        QCOMPARE(handed.last(), QUrl::fromLocalFile(QString::fromStdString(path)));
        // The messages were cleared at the start of the round, so success must leave none and
        // failure exactly this one.
        QCOMPARE(t.prompter().messages(),
                 taken ? std::vector<std::string>{}
                       : std::vector<std::string>{"No program is set up to open " + path +
                                                  ". Open the file with a text editor of your choice."});
    }
}

GVT_WINDOW_TEST(TstDesktopFiles)
#include "tst_desktopfiles.moc"
