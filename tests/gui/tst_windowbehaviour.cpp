// Keys and window frames across the program's windows.
#include "core/game/game.h"
#include "gui/editors/list/listeditor.h"
#include "gui/shell/guiprompter.h"
#include "gui/shell/menutable.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <map>

using namespace gvt;
using gvt::test::TestGame;

namespace {

// Used as a mask: either one of the two buttons is enough to count a box as sizable.
constexpr Qt::WindowFlags kSizeButtons = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

// Gives the shortcut a caption defines, such as "Alt+F" for "&File", or an empty string when it
// has none. Qt folds the letter to upper case, so "&file" and "&File" compare equal.
QString mnemonicOf(const QString& text)
{
    return QKeySequence::mnemonic(text).toString();
}

// Reads the record number kept in the entry's user data. With no current entry it gives -1, which
// matches no number the tests expect.
int shownItemNumber(QListWidget* list)
{
    return list->currentItem() ? list->currentItem()->data(Qt::UserRole).toInt() : -1;
}

// Finds a button by object name and aborts the run with that name when it is missing, so callers
// can click the result without a check.
QPushButton* button(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

} // namespace

class TstWindowBehaviour : public QObject {
    Q_OBJECT
  private slots:
    void searchBoxKeysThatTypeNothingDoNotSearch();
    void escapeClosesTheAboutWindow();
    void enterInTheGotoBoxRunsGoto_data();
    void enterInTheGotoBoxRunsGoto();
    void noMnemonicTwiceInAWindowAndTheMenuBar();
    void theAbilityEditorKeepsItsSize();
    void messageAndInputBoxesHaveNoSizeButtons();
};

void TstWindowBehaviour::searchBoxKeysThatTypeNothingDoNotSearch()
{
    TestGame t;
    auto* editor = qobject_cast<ListEditor*>(t.mainWindow().openWindow(QStringLiteral("frmItem")));
    QVERIFY(editor);
    auto* list = editor->findChild<QListWidget*>(QStringLiteral("lstDatabase"));
    auto* search = editor->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    // Makes sure that the fifth entry, used throughout the test, exists.
    QVERIFY(list->count() > 5);
    const int fifth = list->item(4)->data(Qt::UserRole).toInt();
    // Starts away from the top of the list, so that a search set off by mistake would show as a
    // change of the current entry.
    editor->gotoNumber(fifth);
    QCOMPARE(shownItemNumber(list), fifth);

    // Tabbing in (the release lands in the box), modifiers and moves along the text.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt,
                              Qt::Key_Home, Qt::Key_End, Qt::Key_F2, Qt::Key_Escape}) {
        // Sends the release alone, without a press, which is what the box gets when the focus
        // moved into it while the key was down.
        QTest::keyRelease(search, key);
        QCOMPARE(shownItemNumber(list), fifth);
    }
    QVERIFY(t.prompter().messages().empty());

    // A typed key still searches: the first item whose name starts so.
    const QString name = list->item(4)->text().section(QStringLiteral("   "), 1).trimmed();
    // The name is what follows the first run of three spaces in the entry's text: "12   Iron
    // Sword" would give "Iron Sword", and the key typed would be "I".
    QTest::keyClick(search, name.front().toLatin1());
    int expected = -1;
    // Works out the expected entry without the editor's search: the first in list order whose name
    // starts with the letter, ignoring case. The loop ends at the first hit, which may come before
    // the fifth entry.
    for (int i = 0; i < list->count() && expected < 0; ++i) {
        if (list->item(i)
                ->text()
                .section(QStringLiteral("   "), 1)
                .trimmed()
                .startsWith(name.front(), Qt::CaseInsensitive))
            expected = list->item(i)->data(Qt::UserRole).toInt();
    }
    QCOMPARE(shownItemNumber(list), expected);
    // The release of Shift after a capital letter leaves that result.
    editor->gotoNumber(fifth);
    QTest::keyRelease(search, Qt::Key_Shift);
    QCOMPARE(shownItemNumber(list), fifth);
}

void TstWindowBehaviour::escapeClosesTheAboutWindow()
{
    TestGame t;
    QWidget* about = t.mainWindow().openWindow(QStringLiteral("frmAbout"));
    QVERIFY(about);
    // The key goes to the child that has the focus, as it would from a keyboard, or to the window
    // itself when no child has it.
    QWidget* focus = about->focusWidget() ? about->focusWidget() : about;
    QTest::keyClick(focus, Qt::Key_Escape);
    QVERIFY(!t.mainWindow().window(QStringLiteral("frmAbout")));
}

void TstWindowBehaviour::enterInTheGotoBoxRunsGoto_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("shown");
    // The second column names the box that tells which record is shown. It is also the value typed
    // into the goto box, so it must be one that goto accepts.
    QTest::newRow("messages") << QStringLiteral("frmMessage") << QStringLiteral("txtNumber");
    QTest::newRow("actions") << QStringLiteral("frmAction") << QStringLiteral("txtActionCommand");
}

void TstWindowBehaviour::enterInTheGotoBoxRunsGoto()
{
    QFETCH(QString, form);
    QFETCH(QString, shown);
    TestGame t;
    QWidget* w = t.mainWindow().openWindow(form);
    QVERIFY(w);
    auto* shownBox = w->findChild<QLineEdit*>(shown);
    auto* gotoBox = w->findChild<QLineEdit*>(QStringLiteral("txtGoto"));
    const QString first = shownBox->text();
    button(w, "cmdNext")->click();
    button(w, "cmdNext")->click();
    // The target is read from the window after two steps forward, so the test needs no knowledge
    // of the demo data.
    const QString third = shownBox->text();
    // If both records showed the same value, the checks below could not tell a jump from standing
    // still.
    QVERIFY(third != first);
    button(w, "cmdFirst")->click();
    QCOMPARE(shownBox->text(), first);

    gotoBox->setFocus();
    gotoBox->selectAll();
    QTest::keyClicks(gotoBox, third);
    // Typing alone must not move to the record; the jump waits for the key.
    QCOMPARE(shownBox->text(), first);
    QTest::keyClick(gotoBox, Qt::Key_Return);
    QCOMPARE(shownBox->text(), third);
    button(w, "cmdFirst")->click();
    // Key_Enter is the keypad's key and Key_Return the main one; Qt reports them apart, so both
    // are tried. The goto box is not filled again and must still hold the number.
    QTest::keyClick(gotoBox, Qt::Key_Enter);
    QCOMPARE(shownBox->text(), third);
    QVERIFY(t.prompter().messages().empty());
}

// Opens the windows of the menu table one after another and puts their shortcuts into maps that
// start with the menu bar's. An emplace that adds nothing means the key is taken, and the entry
// already there names the other side of the clash.
void TstWindowBehaviour::noMnemonicTwiceInAWindowAndTheMenuBar()
{
    TestGame t;
    MainWindow& mw = t.mainWindow();
    std::map<QString, QString> menuKeys;
    for (QAction* a : mw.menuBar()->actions()) {
        const QString key = mnemonicOf(a->text());
        if (!key.isEmpty())
            menuKeys.emplace(key, QStringLiteral("menu \"%1\"").arg(a->text()));
    }
    // Without any menu keys the comparison with the menu bar would pass while testing nothing.
    QVERIFY(menuKeys.count(QStringLiteral("Alt+F")));

    QStringList clashes;
    QStringList walked;
    for (const MenuEntry& entry : menuTable()) {
        if (entry.role != MenuRole::Window)
            continue;
        const QString form = QString::fromLatin1(entry.form);
        QWidget* w = mw.openWindow(form);
        if (!w)
            continue; // not built yet
        walked << form;
        // A key works where its control can be reached: the window's own
        // controls and tab titles always, a tab page's only while it shows.
        std::map<QWidget*, std::vector<std::pair<QString, QString>>> byPage;
        // Files a control's key under the tab page that holds it, or under null when it sits on
        // the window itself. The climb goes from parent to parent and stops at a widget whose
        // parent is the stack inside a QTabWidget, since that is where Qt keeps the pages.
        auto add = [&](QWidget* control, const QString& key, const QString& what) {
            QWidget* page = nullptr;
            for (QWidget* p = control->parentWidget(); p && p != w; p = p->parentWidget())
                if (p->parentWidget() && qobject_cast<QStackedWidget*>(p->parentWidget()) &&
                    qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget())) {
                    page = p;
                    break;
                }
            // Asks whether the control would show if its page did. Controls on a page that is not
            // in front are therefore counted, while those hidden on their own account are left
            // out.
            if (!control->isVisibleTo(page ? page : w))
                return;
            byPage[page].emplace_back(key, what);
        };
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (const QString key = mnemonicOf(b->text()); !key.isEmpty())
                add(b, key, QStringLiteral("button \"%1\"").arg(b->text()));
        // A label's mnemonic only moves the focus to its buddy, so without one the key does
        // nothing.
        for (QLabel* l : w->findChildren<QLabel*>())
            if (const QString key = mnemonicOf(l->text()); !key.isEmpty() && l->buddy())
                add(l, key, QStringLiteral("label \"%1\"").arg(l->text()));
        // The tab set itself is passed as the control, so the titles of a set placed on another
        // set's page are filed under that outer page.
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (const QString key = mnemonicOf(tabs->tabText(i)); !key.isEmpty())
                    add(tabs, key, QStringLiteral("tab \"%1\"").arg(tabs->tabText(i)));
        // A new copy for each window, so that keys of one window never count against the next.
        std::map<QString, QString> windowKeys = menuKeys;
        for (const auto& [key, what] : byPage[nullptr])
            if (auto [at, added] = windowKeys.emplace(key, what); !added)
                clashes << QStringLiteral("%1: %2 for %3 and %4").arg(form, key, at->second, what);
        for (const auto& [page, controls] : byPage) {
            if (!page)
                continue;
            // Each page starts again from the window's keys. Alt+N on two pages is no clash, as
            // they never show together, but Alt+N on a page and on the window is one.
            std::map<QString, QString> keys = windowKeys;
            for (const auto& [key, what] : controls)
                if (auto [at, added] = keys.emplace(key, what); !added)
                    clashes << QStringLiteral("%1 page %2: %3 for %4 and %5")
                                   .arg(form, page->objectName(), key, at->second, what);
        }
        mw.closeWindow(form);
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
    // The loop above passes over windows that do not open; these nine must have been among those
    // walked.
    for (const char* form : {"frmAbout", "frmAbilityEdit", "frmAction", "frmBank", "frmItem", "frmMessage",
                             "frmUser", "frmSpell", "frmRoom"})
        QVERIFY2(walked.contains(QString::fromLatin1(form)), form);
}

void TstWindowBehaviour::theAbilityEditorKeepsItsSize()
{
    TestGame t;
    t.mainWindow().resize(1100, 800);
    QWidget* w = t.mainWindow().openWindow(QStringLiteral("frmAbilityEdit"));
    QVERIFY(w);
    QMdiSubWindow* frame = t.mainWindow().subWindow(QStringLiteral("frmAbilityEdit"));
    // No maximize button (nor a maximize by double click or the window
    // menu, which follow it) and no resizing border.
    QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(frame->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    // Equal minimum and maximum sizes leave a widget no other size to take.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->size(), w->minimumSize());
    // The frame fits the window whole.
    QCOMPARE(frame->widget()->size(), w->size());
    // expandedTo() takes the larger width and the larger height. The result equals the frame's
    // contents only if the window exceeds them in neither: contents of 400 x 300 and a window of
    // 380 x 310 give 400 x 310, which fails.
    QVERIFY(frame->contentsRect().size().expandedTo(w->size()) == frame->contentsRect().size());
    GVT_VERIFY_SCREENSHOT(t.mainWindow(), QStringLiteral("abilityeditor-fixed"));
}

// Uses the real prompter, whose calls block until the box is closed. A timer that runs inside the
// box's own event loop notes its flags and then rejects it, which lets the call return.
void TstWindowBehaviour::messageAndInputBoxesHaveNoSizeButtons()
{
    TestGame t;
    GuiPrompter prompter;
    prompter.setHost(t.mainWindow().mdiArea());
    QStringList seen;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [&] {
        // Null on a tick that comes while no box is open.
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        const Qt::WindowFlags f = box->windowFlags();
        seen << QStringLiteral("%1 %2 %3")
                    .arg(QString::fromLatin1(box->metaObject()->className()))
                    .arg(f.testFlag(Qt::CustomizeWindowHint) && f.testFlag(Qt::WindowTitleHint) &&
                                 f.testFlag(Qt::WindowCloseButtonHint)
                             ? QStringLiteral("titled")
                             : QStringLiteral("untitled"))
                    .arg((f & kSizeButtons) ? QStringLiteral("sizable") : QStringLiteral("fixed"));
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
    });
    // Has to run before the first call, since nothing after that call is reached until the box is
    // answered.
    answer.start();
    prompter.message("A message", MessageIcon::Information);
    prompter.askYesNo("A question?");
    prompter.input("A prompt", "A title", "x");
    answer.stop();
    // Compares order and count as well: one entry for each of the three calls, so each box closed
    // on the tick that saw it.
    QCOMPARE(seen, (QStringList{QStringLiteral("QMessageBox titled fixed"),
                                QStringLiteral("QMessageBox titled fixed"),
                                QStringLiteral("QInputDialog titled fixed")}));
}

GVT_WINDOW_TEST(TstWindowBehaviour)
#include "tst_windowbehaviour.moc"
