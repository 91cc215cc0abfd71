// Every window and tab page laid out so that nothing is cut, covered or moves.
#include "gui/shell/guiprompter.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/menutable.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QDir>
#include <QRegularExpression>
#include <QScreen>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

using namespace gvt;
using gvt::test::layoutFaults;
using gvt::test::TestGame;

namespace {

// Brings the windows to a settled state before they are measured. Deferred deletes are sent by
// name because processEvents() does not reliably carry them out when called outside the event
// loop, and widgets waiting for deletion would still be found as children.
void flushEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Opens a window the way the program reaches it: the preview by way of the textblock editor, the
// maps by buttons of the room editor, the others directly. The result is null if the window did
// not come up.
QWidget* openByName(MainWindow& mw, const QString& form)
{
    if (form == QLatin1String("frmPreview")) {
        mw.openWindow(QStringLiteral("frmTextblock"));
    } else if (form == QLatin1String("frmMap") || form == QLatin1String("frmMapEditor") ||
               form == QLatin1String("frmMapLegend")) {
        QWidget* room = mw.openWindow(QStringLiteral("frmRoom"));
        if (!room)
            return nullptr;
        // The legend takes the cmdMap route too, because its own button is on the map window.
        const char* button = form == QLatin1String("frmMapEditor") ? "cmdMapEditor" : "cmdMap";
        room->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
        if (form == QLatin1String("frmMapLegend"))
            mw.window(QStringLiteral("frmMap"))
                ->findChild<QAbstractButton*>(QStringLiteral("cmdLegend"))
                ->click();
    } else {
        mw.openWindow(form);
    }
    // Lets windows opened by the clicks finish before the lookup by name.
    flushEvents();
    return mw.window(form);
}

} // namespace

class TstWindowLayout : public QObject {
    Q_OBJECT
  private slots:
    void nothingCutCoveredOrOutside_data();
    void nothingCutCoveredOrOutside();
    void framesSideBySideLineUpTheirRows_data();
    void framesSideBySideLineUpTheirRows();
    void dataLabelsShowMarkupAsText();
    void dialogTitlesAreNotCut_data();
    void dialogTitlesAreNotCut();
};

void TstWindowLayout::nothingCutCoveredOrOutside_data()
{
    QTest::addColumn<QString>("form");
    for (const MenuEntry& e : menuTable())
        if (e.role == MenuRole::Window)
            QTest::newRow(e.form) << QString::fromLatin1(e.form);
    // These are added by name because openByName() gets to them through other windows.
    for (const char* form : {"frmPreview", "frmMap", "frmMapLegend", "frmMapEditor"})
        QTest::newRow(form) << QString::fromLatin1(form);
}

void TstWindowLayout::nothingCutCoveredOrOutside()
{
    QFETCH(QString, form);
    TestGame t;
    MainWindow& mw = t.mainWindow();
    // GVT_SHOTS names a folder for a picture of every window and page, taken
    // on the whole screen (run under a virtual X server of the size wanted).
    const QString shots = qEnvironmentVariable("GVT_SHOTS");
    // Leaves any maximized state first, so that the size set next takes effect.
    mw.showNormal();
    if (shots.isEmpty())
        mw.resize(1366, 728);
    else // as the program opens: maximized on the screen
        mw.setGeometry(mw.screen()->availableGeometry());
    QWidget* w = openByName(mw, form);
    // Only the help windows may be absent; any other name that does not open fails the test.
    if (!w && form.startsWith(QLatin1String("frmHelp")))
        QSKIP("no help windows yet");
    QVERIFY2(w, qPrintable(form));
    QStringList faults;
    // Examines the window as it stands now. Faults are gathered with the place they were seen, so
    // one run reports them all and does not stop at the first.
    auto check = [&](const QString& where) {
        flushEvents();
        if (!shots.isEmpty()) {
            // Folders are read in the background: a picture shows them read.
            QTest::qWait(250);
            // Builds a file name from the place by dropping all but letters, digits and hyphens:
            // "frmRoom-tab Items In Room: " becomes "frmRoom-tabItemsInRoom".
            QString name = form + (where.isEmpty() ? QString() : QLatin1Char('-') + where);
            name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")));
            mw.grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
        }
        for (const QString& f : layoutFaults(w))
            faults << where + f;
        if (QMdiSubWindow* frame = mw.subWindow(form)) {
            // "[*]" is Qt's placeholder for the mark of unsaved changes and is not drawn as such,
            // so it must not add to the width.
            const QString title = frame->windowTitle().remove(QStringLiteral("[*]"));
            const int need = frame->fontMetrics().horizontalAdvance(title);
            // A title may take up half of the frame at most: at 600 pixels wide, up to 300.
            if (need > frame->width() / 2)
                faults << where + QStringLiteral("title \"%1\" cut").arg(title);
        }
    };
    // The lists beside the pages and frames stay where they first stood.
    QMap<QString, QRect> listPlace;
    auto checkLists = [&](const QString& where) {
        for (QAbstractItemView* list : w->findChildren<QAbstractItemView*>()) {
            // Lists are remembered by object name, so one without a name cannot be followed, and a
            // hidden one has no place to compare.
            if (!list->isVisible() || list->objectName().isEmpty())
                continue;
            // A list inside a tab set belongs to its page and is not held to a fixed place.
            bool onPage = false;
            for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
                onPage = onPage || tabs->isAncestorOf(list);
            if (onPage)
                continue;
            // Given in the window's coordinates, so a list counts as moved also when a container
            // around it shifts.
            const QRect at(list->mapTo(w, QPoint(0, 0)), list->size());
            if (auto it = listPlace.find(list->objectName()); it == listPlace.end())
                listPlace.insert(list->objectName(), at);
            else if (*it != at)
                faults << QStringLiteral("%1%2 moved").arg(where, list->objectName());
        }
    };
    // Every page of every tab set, in each of the frames one button shows in turn.
    auto everyPage = [&](const QString& frame) {
        check(frame);
        checkLists(frame);
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
            // A tab set on a frame not now shown is skipped; it gets its turn when everyPage()
            // runs for that frame.
            if (!tabs->isVisible())
                continue;
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                const QString where = frame + QStringLiteral("tab %1: ").arg(tabs->tabText(i));
                check(where);
                checkLists(where);
            }
            // Back to the first page, so the tab sets and frames that follow are checked from the
            // same start.
            tabs->setCurrentIndex(0);
        }
    };
    everyPage({});
    if (auto* other = w->findChild<QAbstractButton*>(QStringLiteral("cmdOther"))) {
        // Read before the click, which may change the caption. The reports thus name a frame by
        // the button text that led to it.
        const QString caption = other->text();
        other->click();
        everyPage(QStringLiteral("frame %1: ").arg(caption));
        // A frame of pages shows each (the Shop's items 1 - 10 and 11 - 20).
        for (const char* page : {"cmdB", "cmdA"})
            if (auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(page)); b && b->isVisible()) {
                b->click();
                everyPage(QStringLiteral("frame %1, %2: ").arg(caption, b->text()));
            }
        other->click();
    }
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

void TstWindowLayout::framesSideBySideLineUpTheirRows_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("Room editor") << "frmRoom";
    QTest::newRow("Mass Room Editor") << "frmMassRoomEditor";
}

void TstWindowLayout::framesSideBySideLineUpTheirRows()
{
    QFETCH(QString, form);
    TestGame t;
    MainWindow& mw = t.mainWindow();
    mw.showNormal();
    mw.resize(1366, 728);
    QWidget* w = openByName(mw, form);
    QVERIFY(w);
    auto* tabs = w->findChild<QTabWidget*>();
    QVERIFY(tabs);
    // The ampersand that marks a mnemonic is part of the tab's text and is removed before the
    // comparison.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).remove(QLatin1Char('&')) == QLatin1String("Items In Room"))
            tabs->setCurrentIndex(i);
    flushEvents();
    // The current items have one row more than the hidden ones; the rows
    // both have stand level, each at the height of its neighbour.
    for (int k = 0; k < 15; ++k) {
        auto* current = w->findChild<QWidget*>(QStringLiteral("txtRoomItems(%1)").arg(k));
        auto* hidden = w->findChild<QWidget*>(QStringLiteral("txtInvisItems(%1)").arg(k));
        // Also shows that the right tab was found, since the boxes of a page behind another are
        // not visible.
        QVERIFY(current && hidden && current->isVisible() && hidden->isVisible());
        // The two boxes can have different parents, so both are mapped to the window before their
        // heights are compared. Only y counts, as the frames stand side by side.
        QCOMPARE(hidden->mapTo(w, QPoint(0, 0)).y(), current->mapTo(w, QPoint(0, 0)).y());
    }
}

void TstWindowLayout::dataLabelsShowMarkupAsText()
{
    TestGame t;
    MainWindow& mw = t.mainWindow();
    const QString markup = QStringLiteral("<h1><font color=red>BIG RED</font></h1>");
    QWidget* room = mw.openWindow(QStringLiteral("frmRoom"));
    QVERIFY(room);
    auto* name = room->findChild<QLineEdit*>(QStringLiteral("txtName"));
    QVERIFY(name);
    name->setText(markup);
    room->findChild<QAbstractButton*>(QStringLiteral("cmdMapEditor"))->click();
    flushEvents();
    QWidget* editor = mw.window(QStringLiteral("frmMapEditor"));
    QVERIFY(editor);
    auto* shown = editor->findChild<QLabel*>(QStringLiteral("rname"));
    QVERIFY(shown);
    // text() returns the source string even when a label draws it as rich text, so this alone does
    // not settle how it looks; the format checked next does.
    QCOMPARE(shown->text(), markup);
    // Drawn as the characters typed: as tall as one line of its own font
    // would be for each line the label wraps to, never a heading's size.
    QCOMPARE(shown->textFormat(), Qt::PlainText);
    // Covers any other label in the editor that repeats the name.
    for (QLabel* l : editor->findChildren<QLabel*>())
        if (l->text().contains(QLatin1String("BIG RED")))
            QVERIFY2(l->textFormat() == Qt::PlainText, qPrintable(l->objectName()));
}

void TstWindowLayout::dialogTitlesAreNotCut_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    // An empty title stands for the default, for which the test expects the program's name.
    QTest::newRow("message under the program's name") << "message"
                                                      << "";
    QTest::newRow("question") << "question"
                              << "Copy current map to new record";
    QTest::newRow("input box") << "input"
                               << "Creating New Room";
}

void TstWindowLayout::dialogTitlesAreNotCut()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    TestGame t;
    GuiPrompter prompter;
    prompter.setHost(t.mainWindow().mdiArea());
    QString shownTitle;
    int width = 0, need = 0;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        // The box becomes the active modal widget before it is laid out and shown, and its width
        // counts only after that.
        if (!box || !box->isVisible())
            return;
        // Copied into locals of the test, because the box is gone once the prompter's call
        // returns.
        shownTitle = box->windowTitle();
        width = box->width();
        QFont bold = box->font();
        bold.setBold(true);
        // The text in the title bar's bold font, a close box and an icon.
        need = QFontMetrics(bold).horizontalAdvance(shownTitle) + 2 * 24;
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
    });
    answer.start();
    const std::string t8 = title.toStdString();
    if (kind == QLatin1String("message"))
        prompter.message("x", MessageIcon::None, t8);
    else if (kind == QLatin1String("question"))
        prompter.askYesNo("Go?", t8);
    else
        prompter.input("New Map Number:", t8, "1");
    answer.stop();
    QCOMPARE(shownTitle, title.isEmpty() ? QStringLiteral("Gloomvane Vorth") : title);
    // Both numbers stay 0 if the timer saw no box, which would satisfy this check; the title
    // comparison before it catches that case.
    QVERIFY2(width >= need, qPrintable(QStringLiteral("%1 wide for %2").arg(width).arg(need)));
}

GVT_WINDOW_TEST(TstWindowLayout)
#include "tst_windowlayout.moc"
