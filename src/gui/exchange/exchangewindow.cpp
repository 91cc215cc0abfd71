/*
 * Gives the exchange windows their shared controls and acts as the Prompter for the run they
 * start. Progress calls from the run only store values; processEvents() and showPending() bring
 * them to the screen, which keeps a run over many records from being slowed by painting. The run
 * works on the GUI thread, so events are handled only when it calls back here. makeButtons() and
 * addRunWidgets() must both be called before runGuarded(), which uses their widgets without a
 * check.
 */
#include "gui/exchange/exchangewindow.h"

#include "core/base/codecs.h"
#include "core/base/runtimeerror.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "gui/shell/windowhost.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace gvt {

std::int64_t ExchangeWindow::boxNumber(const QLineEdit* box)
{
    const double v = leadingValue(box->text().toStdString());
    // The limit lies just under 2^63, about 9.223e18, so the cast below cannot overflow. Writing
    // the test as a negation also rejects NaN, which fails every comparison.
    if (!(v > -9.2e18 && v < 9.2e18))
        throw RuntimeError(rterr::Overflow);
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(roundHalfEven(v));
}

ExchangeWindow::ExchangeWindow(WindowHost& main, const QString& formName, const QString& caption)
    : m_main(main)
{
    setObjectName(formName);
    setWindowTitle(caption);
}

QWidget* ExchangeWindow::makeButtons(const QList<QPushButton*>& extra)
{
    auto* row = new QWidget(this);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    m_go = new QPushButton(tr("&Go"), row);
    m_go->setObjectName("cmdGo");
    m_go->setDefault(true);
    l->addWidget(m_go);
    for (QPushButton* b : extra)
        l->addWidget(b);
    l->addStretch(1);
    m_close = new QPushButton(tr("&Close"), row);
    m_close->setObjectName("cmdCancel");
    // A disabled button's shortcut does not fire, so Esc is off too while a run works.
    m_close->setShortcut(QKeySequence(Qt::Key_Escape));
    l->addWidget(m_close);
    connect(m_go, &QPushButton::clicked, this, [this] { go(); });
    connect(m_close, &QPushButton::clicked, this, [this] { close(); });
    return row;
}

QWidget* ExchangeWindow::makeFolderChooser(const QString& objectName)
{
    auto* row = new QWidget(this);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    m_folder = new QLineEdit(row);
    m_folder->setObjectName(objectName);
    m_folder->setMinimumWidth(260);
    auto* browse = new QPushButton(tr("&Browse..."), row);
    browse->setObjectName("cmdBrowse");
    l->addWidget(m_folder, 1);
    l->addWidget(browse);
    // Cancelling the dialog returns an empty string, and the folder already in the box is then
    // kept.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getExistingDirectory(this, tr("Choose a folder"), m_folder->text());
        if (!chosen.isEmpty())
            m_folder->setText(QDir::toNativeSeparators(chosen));
    });
    return row;
}

void ExchangeWindow::addRunWidgets(QBoxLayout* layout)
{
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("ProgressBar");
    m_bar->setRange(0, 100);
    m_bar->hide();
    layout->addWidget(m_bar);
    m_status = new QStatusBar(this);
    m_status->setObjectName("stsStatusBar");
    m_status->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(m_status);
        m_panels[i]->setObjectName(QStringLiteral("stsPanel%1").arg(i + 1));
        // Plain text keeps Qt from reading markup in a run's text, so "<b>" shows as typed.
        m_panels[i]->setTextFormat(Qt::PlainText);
        m_status->addWidget(m_panels[i], i == 0 ? 1 : 2);
    }
    // The bar and the panels show only while a run works: at rest the
    // window keeps no empty band for them.
    m_status->hide();
    layout->addWidget(m_status);
}

QString ExchangeWindow::startFolder(const std::string& saved) const
{
    const QString path = QString::fromStdString(saved);
    // The empty case needs its own test: QDir of an empty path means the current directory, which
    // would pass as existing.
    if (!path.isEmpty() && QDir(path).exists())
        return path;
    return QString::fromStdString(m_main.game().settings().programFolder());
}

// The hooks capture this window, so they must not be used after it is gone.
ExchangeHooks ExchangeWindow::hooks()
{
    ExchangeHooks h;
    h.unloadAllExcept = [this](const std::string& form) {
        return m_main.UnloadAllExcept(QString::fromStdString(form));
    };
    h.enableMainWindow = [this](bool on) { m_main.enableWindows(on); };
    return h;
}

// Go and Close are turned off because the run lets events through while it works; a second click
// on Go would otherwise start a run inside the first. m_running covers the other ways of closing,
// which closeEvent() refuses.
void ExchangeWindow::runGuarded(const std::function<void()>& run)
{
    m_running = true;
    m_go->setEnabled(false);
    m_close->setEnabled(false);
    run();
    m_running = false;
    m_bar->hide();
    m_status->hide();
    m_panels[0]->clear();
    m_panels[1]->clear();
    m_go->setEnabled(true);
    m_close->setEnabled(true);
}

void ExchangeWindow::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Pending progress is drawn first, so the bar and panels behind the box match the point the run
// has reached.
void ExchangeWindow::message(const std::string& text, MessageIcon icon, const std::string& title)
{
    showPending();
    m_main.prompter().message(text, icon, title);
}

bool ExchangeWindow::askYesNo(const std::string& text, const std::string& title, DefaultButton defaultButton)
{
    showPending();
    return m_main.prompter().askYesNo(text, title, defaultButton);
}

std::string ExchangeWindow::input(const std::string& prompt, const std::string& title,
                                  const std::string& defaultValue)
{
    return m_main.prompter().input(prompt, title, defaultValue);
}

// The caption and label go unused, as progress appears inside this window. Events are processed at
// once so the widgets just shown get painted before the work begins.
void ExchangeWindow::progressOpen(const std::string&, const std::string&)
{
    m_pendingValue = 0;
    m_bar->setValue(0);
    m_bar->show();
    m_status->show();
    m_sincePump.start();
    QCoreApplication::processEvents();
}

void ExchangeWindow::progressValue(int value)
{
    m_pendingValue = value;
}

// Panels are numbered from 1 by the run and from 0 in the array; other numbers are ignored.
void ExchangeWindow::progressPanel(int panel, const std::string& text)
{
    if (panel == 1 || panel == 2)
        m_pendingPanels[panel - 1] = QString::fromStdString(text);
}

// Draws the last values, which the interval may have held back; hiding the widgets is left to
// runGuarded().
void ExchangeWindow::progressClose()
{
    showPending();
}

void ExchangeWindow::showPending()
{
    // Messages and questions can arrive in a window that has no run widgets; the bar and panels
    // are created together, so one test covers both.
    if (!m_bar)
        return;
    m_bar->setValue(m_pendingValue);
    for (int i = 0; i < 2; ++i)
        if (m_panels[i]->text() != m_pendingPanels[i])
            m_panels[i]->setText(m_pendingPanels[i]);
}

// Called often by a run but does its work at most once per interval: after a pump, calls at 10 and
// 39 ms return at once and one at 40 ms goes through. The timer restarts after the events are
// handled, so time spent on them does not count towards the next interval.
void ExchangeWindow::processEvents()
{
    if (m_sincePump.isValid() && m_sincePump.elapsed() < kPumpInterval)
        return;
    showPending();
    QCoreApplication::processEvents();
    m_sincePump.restart();
}

} // namespace gvt
