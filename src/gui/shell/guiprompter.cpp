/*
 * Puts the Prompter's questions and progress reports on screen as Qt dialogs and one progress
 * window. Progress values are only stored when they arrive; showProgress() writes them to the
 * window and empties the store. It is called by processEvents() once the interval has passed, and
 * by the dialogs before they open. The m_sincePump timer paces this: while it is invalid, the next
 * processEvents() goes ahead without waiting.
 */
#include "gui/shell/guiprompter.h"

#include "gui/shell/progresswindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

namespace gvt {

namespace {

QString programTitle()
{
    return QStringLiteral("Gloomvane Vorth");
}

QString titleOr(const std::string& title)
{
    return title.empty() ? programTitle() : QString::fromStdString(title);
}

// Messages carry CR LF pairs as the game's texts do; a label wants LF.
QString shownText(const std::string& text)
{
    QString s = QString::fromStdString(text);
    // Pairs go first: if single CRs were replaced before them, "a\r\nb" would become "a\n\nb" and
    // show an empty line too many.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A message or input box is answered, not resized: a title and a close
// box (which answers as Escape does), no minimize or maximize buttons.
void keepDialogFrame(QWidget& dialog)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

} // namespace

// Takes the title's width in bold, adds a quarter, then 96 pixels: a title 200 pixels wide gives
// 200 * 5 / 4 + 96 = 346. The window title must be set before the call.
int GuiPrompter::widthForTitle(const QWidget& dialog)
{
    // The title bar's font is bolder than the dialog's, and it holds an icon
    // and a close box beside the text.
    QFont bold = dialog.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) * 5 / 4 + 96;
}

namespace {

// A short message must not cut its title.
void leaveRoomForTitle(QMessageBox& box)
{
    // The box sizes itself from its layout's minimum width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(GuiPrompter::widthForTitle(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void GuiPrompter::setHost(QMdiArea* area)
{
    m_host = area;
}

// An open modal dialog comes first, so that a box raised from within it stacks above it. Next is
// the host's top-level window, and without a host the active window, which may be null and leaves
// the box without a parent.
QWidget* GuiPrompter::dialogParent() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (m_host)
        return m_host->window();
    return QApplication::activeWindow();
}

void GuiPrompter::message(const std::string& text, MessageIcon icon, const std::string& title)
{
    showProgress();
    QMessageBox box(boxIcon(icon), titleOr(title), shownText(text), QMessageBox::Ok, dialogParent());
    box.setObjectName(QStringLiteral("MsgBox"));
    // Left to itself, Qt guesses the format, and a text that looks like HTML would be rendered as
    // markup.
    box.setTextFormat(Qt::PlainText);
    keepDialogFrame(box);
    leaveRoomForTitle(box);
    box.exec();
}

bool GuiPrompter::askYesNo(const std::string& text, const std::string& title, DefaultButton defaultButton)
{
    showProgress();
    QMessageBox box(QMessageBox::Question, titleOr(title), shownText(text),
                    QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.setObjectName(QStringLiteral("MsgBox"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton == DefaultButton::No ? QMessageBox::No : QMessageBox::Yes);
    // Escape and the close box count as No, even when Yes is the default button.
    box.setEscapeButton(QMessageBox::No);
    keepDialogFrame(box);
    leaveRoomForTitle(box);
    return box.exec() == QMessageBox::Yes;
}

Answer3 GuiPrompter::askYesNoCancel(const std::string& text, const std::string& title,
                                    DefaultButton defaultButton)
{
    showProgress();
    QMessageBox box(QMessageBox::Question, titleOr(title), shownText(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, dialogParent());
    box.setObjectName(QStringLiteral("MsgBox"));
    box.setTextFormat(Qt::PlainText);
    // Cancel is never the default button; it is reached through its own button, Escape or the
    // close box.
    box.setDefaultButton(defaultButton == DefaultButton::No ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    keepDialogFrame(box);
    leaveRoomForTitle(box);
    const int answer = box.exec();
    return answer == QMessageBox::Yes  ? Answer3::Yes
           : answer == QMessageBox::No ? Answer3::No
                                       : Answer3::Cancel;
}

std::string GuiPrompter::input(const std::string& prompt, const std::string& title,
                               const std::string& defaultValue)
{
    showProgress();
    QInputDialog dialog(dialogParent());
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(titleOr(title));
    dialog.setLabelText(shownText(prompt));
    dialog.setTextValue(QString::fromStdString(defaultValue));
    keepDialogFrame(dialog);
    dialog.setMinimumWidth(widthForTitle(dialog));
    // Cancelling gives an empty string, the same as accepting an empty box, so a caller sees no
    // difference between the two.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue().toStdString();
}

void GuiPrompter::progressOpen(const std::string& caption, const std::string& label)
{
    // Opening again while the window is still there reuses it: texts and values are reset, but its
    // size and place stay unless the new texts need more room.
    const bool created = !m_progress;
    if (created) {
        m_progress = new ProgressWindow;
        if (m_host) {
            // The area's frame takes over the window, so closing the frame deletes both. Without a
            // host the window deletes itself on close.
            m_progressFrame = m_host->addSubWindow(m_progress, Qt::SubWindow | Qt::CustomizeWindowHint |
                                                                   Qt::WindowTitleHint);
            m_progressFrame->setAttribute(Qt::WA_DeleteOnClose);
            m_progressFrame->setWindowIcon(m_host->window()->windowIcon());
        } else {
            m_progress->setAttribute(Qt::WA_DeleteOnClose);
            m_progress->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        }
    }
    m_progress->setWindowTitle(QString::fromStdString(caption));
    m_progress->setCaptionText(QString::fromStdString(label));
    m_progress->setValue(0);
    m_progress->setPanelText(1, {});
    m_progress->setPanelText(2, {});
    // Values kept from an earlier run would otherwise turn up in this one at the next
    // showProgress().
    m_value.reset();
    m_panels = {};
    // Sized once its texts are in, so a long label is read whole: the window
    // grows past its usual size when the label needs it.
    QWidget* shown = m_progressFrame ? static_cast<QWidget*>(m_progressFrame) : m_progress;
    const QSize wanted = shown->sizeHint();
    // A new window takes the wanted size as it is; a reused one only grows. At 300 x 100 with 400
    // x 80 wanted, expandedTo() gives 400 x 100.
    if (created || wanted.width() > shown->width() || wanted.height() > shown->height()) {
        shown->resize(created ? wanted : shown->size().expandedTo(wanted));
        if (m_progressFrame && m_host) {
            // Puts the frame's centre on the viewport's: in an 800 x 600 viewport a 400 x 100
            // frame moves to (399 - 199, 299 - 49) = (200, 250).
            const QRect area = m_host->viewport()->rect();
            m_progressFrame->move(area.center() - m_progressFrame->rect().center());
        }
    }
    if (m_progressFrame) {
        m_progressFrame->setWindowTitle(QString::fromStdString(caption));
        m_progressFrame->show();
        m_progressFrame->raise();
    } else {
        m_progress->show();
    }
    QCoreApplication::processEvents();
    // The run's first values show at its first call for events.
    m_sincePump.invalidate();
}

void GuiPrompter::progressValue(int value)
{
    if (!m_progress)
        return;
    m_value = value;
    // A full bar is the end of the run: it shows at the next call for events.
    if (value >= 100)
        m_sincePump.invalidate();
}

void GuiPrompter::progressPanel(int panel, const std::string& text)
{
    // Panels count from 1 and the array from 0, so panel 2 is kept in m_panels[1]. Other panel
    // numbers are ignored.
    if (m_progress && (panel == 1 || panel == 2))
        m_panels[static_cast<std::size_t>(panel - 1)] = text;
}

// An empty optional means nothing new has come in, and the window keeps what it shows there.
// Emptying the store afterwards means no value is written twice.
void GuiPrompter::showProgress()
{
    if (!m_progress)
        return;
    if (m_value)
        m_progress->setValue(*m_value);
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        if (m_panels[i])
            m_progress->setPanelText(static_cast<int>(i + 1), QString::fromStdString(*m_panels[i]));
    }
    m_value.reset();
    m_panels = {};
}

void GuiPrompter::progressClose()
{
    if (m_progressFrame)
        m_progressFrame->close();
    else if (m_progress)
        m_progress->close();
    // Deletion on close is deferred to the event loop, so the QPointers would stay set for a
    // while. Clearing them now makes a progressOpen() that follows at once create a new window
    // instead of reusing the closing one.
    m_progressFrame = nullptr;
    m_progress = nullptr;
}

ProgressWindow* GuiPrompter::progressWindow() const
{
    return m_progress.data();
}

void GuiPrompter::processEvents()
{
    // With the window open and the timer running, a call 20 ms after the last pump returns at
    // once, while one after 60 ms writes the values and runs the events.
    if (m_progress && m_sincePump.isValid() && m_sincePump.elapsed() < kPumpInterval)
        return;
    showProgress();
    QCoreApplication::processEvents();
    // Started after the events have run, so the time they took does not count towards the
    // interval.
    m_sincePump.start();
}

} // namespace gvt
