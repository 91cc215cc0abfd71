#include "gui/shell/mainwindow.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/editing/undohistory.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "gui/editors/recordeditorwindow.h"
#include "gui/shell/aboutwindow.h"
#include "gui/shell/logostrip.h"
#include "gui/shell/menutable.h"
#include "gui/shell/programversion.h"
#include "gui/shell/splashwindow.h"
#include "gui/shell/twips.h"
#include "gui/shell/vanepainter.h"

#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>

namespace gvt {

namespace {

// Where the logo strip sits, measured from the lower right corner of the
// child window area.
constexpr double kLogoLeftFromRight = 6200;
constexpr double kLogoTopFromBottom = 1100;
// Size the window takes when it is not maximized.
constexpr double kDesignWidth = 10635;
constexpr double kDesignHeight = 8250;

QString text(const char* s)
{
    return s ? QString::fromLatin1(s) : QString();
}

} // namespace

MainWindow::MainWindow(Game& game, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), m_game(game), m_prompter(prompter), m_mdi(new QMdiArea(this)),
      m_undo(std::make_unique<UndoHistory>(game))
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(programName());
    // An undo or redo shows the record it restored in that kind's editor.
    // Queued behind the open editors' own re-showing of what the undo wrote:
    // showing a record saves the one on screen first, which must not be the
    // values from before the undo.
    m_showRecord = [this](const RecordChange& change) {
        if (change.kind == ChangeKind::Deleted || change.kind == ChangeKind::Many || !change.number ||
            !m_navigator.canOpen(change.file))
            return;
        QMetaObject::invokeMethod(
            this, [this, file = change.file, number = *change.number] { m_navigator.open(file, number); },
            Qt::QueuedConnection);
    };
    setWindowIcon(vaneIcon());
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(QBrush(Qt::black));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::noteActivated);

    m_logo = new LogoStrip(m_mdi->viewport());
    m_logo->hide();
    m_mdi->viewport()->installEventFilter(this);

    setMinimumSize(640, 480);
    resize(twipsToPixels(kDesignWidth, logicalDpiX()), twipsToPixels(kDesignHeight, logicalDpiY()));

    buildMenus();
    // Menu keys win over a text box's own bindings (Ctrl+E, Ctrl+U under X11).
    QCoreApplication::instance()->installEventFilter(this);
    registerWindow(QStringLiteral("frmAbout"), [](Game&, WindowHost&) { return new AboutWindow; });
    registerCommand(QStringLiteral("mnuUndo"), [this] { undoLast(); });
    registerCommand(QStringLiteral("mnuRedo"), [this] { redoLast(); });
    if (QMenu* edit = menuBar()->findChild<QMenu*>(QStringLiteral("mnuEditMenu")))
        connect(edit, &QMenu::aboutToShow, this, &MainWindow::refreshUndoActions);
    m_writesSeen = game.notifier().subscribe([this](const RecordChange&) { refreshUndoActions(); });
    refreshUndoActions();
}

MainWindow::~MainWindow()
{
    // The child windows go after this object's own members, with the base
    // class: their last signals (the area's activation of none, a frame's
    // close) must not reach a main window that is no more.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (QMdiSubWindow* frame : m_mdi->subWindowList())
        disconnect(frame, nullptr, this, nullptr);
}

void MainWindow::buildMenus()
{
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& entry : menuTable()) {
        const QString name = text(entry.name);
        QMenu* parentMenu = entry.parent ? menus.value(text(entry.parent)) : nullptr;
        QAction* action = nullptr;
        switch (entry.role) {
        case MenuRole::Menu: {
            QMenu* menu = parentMenu ? parentMenu->addMenu(text(entry.caption))
                                     : menuBar()->addMenu(text(entry.caption));
            menu->setObjectName(name);
            menus.insert(name, menu);
            action = menu->menuAction();
            break;
        }
        case MenuRole::Separator:
            action = parentMenu->addSeparator();
            break;
        default:
            action = parentMenu->addAction(text(entry.caption));
            if (entry.shortcut)
                action->setShortcuts(QKeySequence::listFromString(text(entry.shortcut)));
            connect(action, &QAction::triggered, this, [this, &entry] { runEntry(entry); });
            break;
        }
        action->setObjectName(name);
        // Windows and commands come alive as they are registered.
        action->setEnabled(entry.role != MenuRole::Window && entry.role != MenuRole::Command);
        m_actions.insert(name, action);
    }
    m_windowMenu = menus.value(QStringLiteral("mnuWindow"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);
}

void MainWindow::registerWindow(const QString& formName, WindowFactory factory, QString topKey,
                                QString leftKey, QString widthKey, QString heightKey)
{
    const MenuEntry* entry = menuEntryForForm(formName.toLatin1().constData());
    if (entry && topKey.isEmpty() && leftKey.isEmpty() && widthKey.isEmpty() && heightKey.isEmpty()) {
        topKey = text(entry->topKey);
        leftKey = text(entry->leftKey);
        widthKey = text(entry->widthKey);
        heightKey = text(entry->heightKey);
    }
    m_windows.insert(formName, Registered{std::move(factory), topKey, leftKey, widthKey, heightKey});
    if (entry)
        m_actions.value(text(entry->name))->setEnabled(true);
}

void MainWindow::registerCommand(const QString& menuName, std::function<void()> command)
{
    m_commands.insert(menuName, std::move(command));
    if (QAction* action = m_actions.value(menuName))
        action->setEnabled(true);
}

bool MainWindow::hasCommand(const QString& menuName) const
{
    return m_commands.contains(menuName);
}

void MainWindow::runEntry(const MenuEntry& entry)
{
    switch (entry.role) {
    case MenuRole::Window:
        guarded(m_prompter, [&] { openWindow(text(entry.form)); });
        break;
    case MenuRole::Command:
        if (auto it = m_commands.find(text(entry.name)); it != m_commands.end() && *it) {
            const auto command = *it; // the command may register others
            guarded(m_prompter, command);
        }
        break;
    case MenuRole::Exit:
        if (shutDown())
            close();
        break;
    case MenuRole::Arrange:
        arrangeMinimized();
        break;
    case MenuRole::Cascade:
        m_mdi->cascadeSubWindows();
        break;
    case MenuRole::Menu:
    case MenuRole::Separator:
        break;
    }
}

void MainWindow::showGameInTitle()
{
    // The game folder and call letters say which game every window edits.
    QString title = QStringLiteral("%1 -- v%2  BETA").arg(programName(), programVersion());
    const std::string& folder = m_game.gamePath();
    if (!folder.empty())
        title += QStringLiteral(" -- %1 (%2)")
                     .arg(QString::fromLocal8Bit(folder.data(), static_cast<qsizetype>(folder.size())),
                          QString::fromLatin1(m_game.callLetters().data(),
                                              static_cast<qsizetype>(m_game.callLetters().size()))
                              .trimmed());
    setWindowTitle(title);
}

void MainWindow::placeLogo()
{
    const QWidget* area = m_mdi->viewport();
    m_logo->resize(m_logo->sizeHint());
    m_logo->move(area->width() - twipsToPixels(kLogoLeftFromRight, logicalDpiX()),
                 area->height() - twipsToPixels(kLogoTopFromBottom, logicalDpiY()));
    m_logo->show();
    m_logo->lower();
}

bool MainWindow::isMenuShortcut(const QKeyEvent& key) const
{
    const QKeySequence pressed(key.keyCombination());
    for (const QAction* action : m_actions) {
        if (action->isEnabled() && action->shortcuts().contains(pressed))
            return true;
    }
    return false;
}

bool MainWindow::textBoxTakesUndo(QObject* watched, const QKeyEvent& key) const
{
    const QKeySequence pressed(key.keyCombination());
    const bool undo = m_actions.value(QStringLiteral("mnuUndo"))->shortcuts().contains(pressed);
    const bool redo = m_actions.value(QStringLiteral("mnuRedo"))->shortcuts().contains(pressed);
    if (!undo && !redo)
        return false;
    // A box undoes its own typing first; with nothing left to undo there,
    // the key reaches Edit > Undo.
    const QLineEdit* line = qobject_cast<const QLineEdit*>(watched);
    if (const auto* combo = qobject_cast<const QComboBox*>(watched))
        line = combo->lineEdit();
    else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(watched))
        line = spin->findChild<const QLineEdit*>();
    if (line)
        return !line->isReadOnly() && (undo ? line->isUndoAvailable() : line->isRedoAvailable());
    const QTextDocument* document = nullptr;
    if (const auto* edit = qobject_cast<const QTextEdit*>(watched); edit && !edit->isReadOnly())
        document = edit->document();
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(watched); plain && !plain->isReadOnly())
        document = plain->document();
    return document && (undo ? document->isUndoAvailable() : document->isRedoAvailable());
}

bool MainWindow::saveOpenEditors()
{
    for (QMdiSubWindow* frame : m_mdi->subWindowList()) {
        auto* editor = qobject_cast<RecordEditorWindow*>(frame->widget());
        if (editor && !editor->saveShownRecord())
            return false;
    }
    return true;
}

bool MainWindow::undoLast()
{
    return stepHistory(true);
}

bool MainWindow::redoLast()
{
    return stepHistory(false);
}

bool MainWindow::stepHistory(bool undoing)
{
    // A window that kept edits it could not save has said why; reverting
    // under it would put its typed values over the restored record later.
    bool done = false;
    if (saveOpenEditors()) {
        if (auto restored = undoing ? m_undo->undo() : m_undo->redo()) {
            done = true;
            if (m_showRecord)
                guarded(m_prompter, [&] { m_showRecord(*restored); });
        }
    }
    refreshUndoActions();
    return done;
}

void MainWindow::refreshUndoActions()
{
    m_actions.value(QStringLiteral("mnuUndo"))->setEnabled(m_undo->canUndo());
    m_actions.value(QStringLiteral("mnuRedo"))->setEnabled(m_undo->canRedo());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (widget && widget->window() == this && !textBoxTakesUndo(watched, key) && isMenuShortcut(key)) {
            event->ignore();
            return true;
        }
    } else if (watched == m_mdi->viewport() && event->type() == QEvent::Resize) {
        placeLogo();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showSplash()
{
    if (!m_splash)
        m_splash = new SplashWindow(this);
    // The main window opens maximized: before it shows, the screen is its place.
    QRect frame = frameGeometry();
    if (!isVisible()) {
        if (const QScreen* s = screen())
            frame = s->availableGeometry();
    }
    m_splash->move(frame.left() + frame.width() / 4, frame.top() + frame.height() / 4);
    m_splash->show();
    m_splash->raise();
    m_prompter.processEvents();
}

void MainWindow::closeSplash()
{
    if (m_splash)
        m_splash->close();
    m_splash = nullptr;
}

void MainWindow::startUp()
{
    setWindowTitle(QStringLiteral("%1 -- v%2  BETA").arg(programName(), programVersion()));
    showSplash();
    Settings& settings = m_game.settings();
    if (!fileCheck(settings.path()))
        settings.createDefaults();
    showMaximized();
    m_prompter.processEvents();
    guarded(m_prompter, [&] { m_game.openAll(); });
    showGameInTitle();
    closeSplash();
    m_game.resetTextblockKey();
}

bool MainWindow::reopenGame(const std::function<void()>& apply, const QString& keep)
{
    UnloadAllExcept(keep);
    // A window that kept edits it could not save must not be left open over
    // another game, where its next save would land in the wrong file.
    QMdiSubWindow* kept = subWindow(keep);
    const QList<QMdiSubWindow*> open = m_mdi->subWindowList();
    if (std::any_of(open.begin(), open.end(), [kept](QMdiSubWindow* w) { return w != kept; }))
        return false;
    if (apply)
        apply();
    if (kept)
        kept->close();
    m_prompter.processEvents();
    showSplash();
    m_game.closeAll();
    m_prompter.processEvents();
    guarded(m_prompter, [&] { m_game.openAll(); });
    showGameInTitle();
    closeSplash();
    refreshUndoActions();
    m_prompter.processEvents();
    return true;
}

bool MainWindow::shutDown()
{
    if (m_shutDown)
        return true;
    m_shutDown = true;
    guarded(m_prompter, [&] {
        if (leadingValue(m_game.settings().read("Settings", "AutoCompile")) != 1.0)
            return;
        if (auto it = m_commands.constFind(QStringLiteral("mnuCompileUpdate"));
            it != m_commands.constEnd() && *it)
            (*it)();
    });
    // Windows outside the fixed list (previews, progress) close too, while
    // the game files are still open; not after a window refused, which
    // would only ask it again and show its reason twice.
    if (UnloadAllExcept(QStringLiteral("none")))
        m_mdi->closeAllSubWindows();
    // A window whose shown record could not be saved stays open with the
    // typed values (it said why); exit stops there, so the edits are not lost
    // and the user may Discard them or put them right, then exit again.
    if (!m_mdi->subWindowList().isEmpty()) {
        m_shutDown = false;
        return false;
    }
    m_game.closeAll();
    emit shutdownFinished();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Switched off means a long run is working through the game files; a
    // close request from the window manager waits until it has finished.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    if (shutDown())
        event->accept();
    else
        event->ignore();
}

} // namespace gvt
