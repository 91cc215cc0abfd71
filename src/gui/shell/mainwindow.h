#pragma once

#include "core/game/changenotifier.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include "gui/shell/navigator.h"
#include "gui/shell/windowhost.h"

#include <functional>
#include <memory>

class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace gvt {

class Game;
class Prompter;
class UndoHistory;
struct RecordChange;
class LogoStrip;
class SplashWindow;
struct MenuEntry;

// The program's main window: the menu bar, the area every editor and tool
// opens in, start-up and shutdown. It knows windows and menus, not records.
class MainWindow : public QMainWindow, public WindowRegistry {
    Q_OBJECT
  public:
    MainWindow(Game& game, Prompter& prompter, QWidget* parent = nullptr);
    ~MainWindow() override;

    Game& game() override { return m_game; }
    Prompter& prompter() override { return m_prompter; }
    QMdiArea* mdiArea() const { return m_mdi; }
    Navigator& navigator() override { return m_navigator; }

    // Start-up: caption, splash window, settings file (created with its
    // defaults when it cannot be read), the main window shown, the game files
    // opened, splash closed, textblock key set.
    void startUp();

    void registerWindow(const QString& formName, WindowFactory factory, QString topKey = {},
                        QString leftKey = {}, QString widthKey = {}, QString heightKey = {}) override;
    void registerCommand(const QString& menuName, std::function<void()> command) override;
    bool hasCommand(const QString& menuName) const;

    // Opens a registered window the way its menu entry does: a window opened
    // afresh (closed first when open) or, for the settings, credits and help
    // windows, the open one shown again; then placed from its saved position.
    // Returns the window's widget, or null when it is not registered or its
    // factory failed. A stored position that is not a number is reported.
    QWidget* openWindow(const QString& formName) override;
    // The open window of that form, or null.
    QWidget* window(const QString& formName) const override;
    bool showOpenWindow(const QString& formName) override;
    bool makeActive(const QString& formName) override;
    QMdiSubWindow* subWindow(const QString& formName) const;
    // Closes a window, running its closing steps; false when it was not open
    // or refused to close.
    bool closeWindow(const QString& formName) override;
    // Closes, in a fixed order, every known window but `formName` ("none"
    // closes them all), then any other open window. False when one of them
    // refused to close.
    bool UnloadAllExcept(const QString& formName) override;
    void enableWindows(bool enabled) override { setEnabled(enabled); }
    QMdiArea& workArea() override { return *m_mdi; }
    // The form names of the windows that can be opened.
    QStringList registeredWindows() const { return m_windows.keys(); }

    // The splash window over the main window, as at start-up; the settings
    // dialog shows it while the game files are opened again.
    void showSplash();
    void closeSplash();

    // The steps after new settings are chosen: every window but `keep`
    // closed; once they all are, `apply` (which writes the settings), `keep`
    // closed too, and the splash shown while the game files are closed and
    // opened again. False, with nothing applied and the old game left open,
    // when a window refused to close.
    bool reopenGame(const std::function<void()>& apply = {},
                    const QString& keep = QStringLiteral("none")) override;

    // Edit > Undo and Redo: the shown record of every open editor saved
    // first (stopping, as a move does, when one keeps typed values it could
    // not save), then the newest write to the game files reverted or made
    // again, then the record shown through the hook. False when nothing was
    // written.
    bool undoLast();
    bool redoLast();
    UndoHistory& undoHistory() { return *m_undo; }
    // Shows the record an undo or redo restored (opens its editor on it).
    void setShowRecordHook(std::function<void(const RecordChange&)> hook) { m_showRecord = std::move(hook); }

    // The shutdown sequence, from the close box or File > Exit. False when a
    // window refused to close because its shown record could not be saved:
    // the program then keeps running with the game files open.
    bool shutDown();

  signals:
    // The shutdown sequence has finished; the program should end.
    void shutdownFinished();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Registered {
        WindowFactory factory;
        QString topKey, leftKey, widthKey, heightKey;
    };

    void buildMenus();
    void runEntry(const MenuEntry& entry);
    void fillWindowMenu();
    void arrangeMinimized();
    void placeLogo();
    bool isMenuShortcut(const QKeyEvent& key) const;
    bool textBoxTakesUndo(QObject* watched, const QKeyEvent& key) const;
    bool saveOpenEditors();
    bool stepHistory(bool undoing);
    void refreshUndoActions();
    void placeFromSettings(QMdiSubWindow* frame, const Registered& reg);
    void placeNewWindow(QMdiSubWindow* frame, const QString& formName, const Registered& reg);
    void noteActivated(QMdiSubWindow* frame);
    void forgetClosed(QMdiSubWindow* frame);
    void showGameInTitle();
    QMdiSubWindow* addChild(const QString& formName, QWidget* widget);

    Game& m_game;
    Prompter& m_prompter;
    QMdiArea* m_mdi;
    LogoStrip* m_logo;
    QPointer<SplashWindow> m_splash;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_windowListActions;
    QHash<QString, Registered> m_windows;
    QHash<QString, std::function<void()>> m_commands;
    QHash<QString, QPointer<QMdiSubWindow>> m_open;
    QHash<QString, QAction*> m_actions;
    // The child windows, the most recently active last: closing the active
    // one brings back the one the person came from.
    QList<QPointer<QMdiSubWindow>> m_activation;
    // The window placed last, which the next new window cascades from.
    QPointer<QMdiSubWindow> m_lastPlaced;
    bool m_shutDown = false;
    Navigator m_navigator{*this};
    std::unique_ptr<UndoHistory> m_undo;
    ChangeNotifier::Subscription m_writesSeen;
    std::function<void(const RecordChange&)> m_showRecord;
};

} // namespace gvt
