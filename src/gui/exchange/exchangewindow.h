#pragma once

#include "core/base/prompter.h"
#include "core/exchange/exchangerun.h"

#include <QElapsedTimer>
#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace gvt {

class WindowHost;

// What the exporter, importer and deleter windows share: the progress bar
// and two-panel status bar of a run, a folder chooser, Go and Close, and a
// window that cannot be closed while its run works.
//
// A run reports progress once a record; the bar, the panels and pending
// events reach the screen at most every kPumpInterval, so the run in the
// window is about as fast as the same run headless.
class ExchangeWindow : public QWidget, protected Prompter {
  public:
    static constexpr int kPumpInterval = 40; // milliseconds

    ExchangeWindow(WindowHost& main, const QString& formName, const QString& caption);

    bool running() const { return m_running; }

    // A number box's leading decimal value; beyond 64 bits is RuntimeError 6.
    static std::int64_t boxNumber(const QLineEdit* box);

  protected:
    // The buttons row: Go, then `extra`, then Close (Esc).
    QWidget* makeButtons(const QList<QPushButton*>& extra = {});
    // A folder box with its chooser button.
    QWidget* makeFolderChooser(const QString& objectName);
    QLineEdit* folderBox() const { return m_folder; }
    // The progress bar and the status bar, for the bottom of the window.
    void addRunWidgets(QBoxLayout* layout);

    // Runs `run` with Go and Close off and this window's progress shown.
    void runGuarded(const std::function<void()>& run);
    ExchangeHooks hooks();
    WindowHost& main() { return m_main; }
    // Where the folder chooser starts: the saved folder when it exists,
    // else the program's folder.
    QString startFolder(const std::string& saved) const;

    virtual void go() = 0;
    void closeEvent(QCloseEvent* event) override;

    // Prompter: messages and questions go to the program's prompter.
    void message(const std::string& text, MessageIcon icon, const std::string& title) override;
    bool askYesNo(const std::string& text, const std::string& title, DefaultButton defaultButton) override;
    std::string input(const std::string& prompt, const std::string& title,
                      const std::string& defaultValue) override;
    void progressOpen(const std::string& caption, const std::string& label) override;
    void progressValue(int value) override;
    void progressPanel(int panel, const std::string& text) override;
    void progressClose() override;
    void processEvents() override;
    Prompter& prompter() { return *this; }

    QPushButton* m_go = nullptr;
    QPushButton* m_close = nullptr;

  private:
    void showPending();

    WindowHost& m_main;
    QLineEdit* m_folder = nullptr;
    QProgressBar* m_bar = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_panels[2] = {nullptr, nullptr};
    QString m_pendingPanels[2];
    int m_pendingValue = 0;
    bool m_running = false;
    QElapsedTimer m_sincePump;
};

} // namespace gvt
