#include "gui/shell/guiprompter.h"

#include "gui/shell/progresswindow.h"

#include <QApplication>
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

void GuiPrompter::setHost(QMdiArea* area)
{
    m_host = area;
}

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
    QMessageBox box(boxIcon(icon), titleOr(title), shownText(text), QMessageBox::Ok, dialogParent());
    box.setObjectName(QStringLiteral("MsgBox"));
    box.setTextFormat(Qt::PlainText);
    keepDialogFrame(box);
    box.exec();
}

bool GuiPrompter::askYesNo(const std::string& text, const std::string& title, DefaultButton defaultButton)
{
    QMessageBox box(QMessageBox::Question, titleOr(title), shownText(text),
                    QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.setObjectName(QStringLiteral("MsgBox"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton == DefaultButton::No ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    keepDialogFrame(box);
    return box.exec() == QMessageBox::Yes;
}

std::string GuiPrompter::input(const std::string& prompt, const std::string& title,
                               const std::string& defaultValue)
{
    QInputDialog dialog(dialogParent());
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(titleOr(title));
    dialog.setLabelText(shownText(prompt));
    dialog.setTextValue(QString::fromStdString(defaultValue));
    keepDialogFrame(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue().toStdString();
}

void GuiPrompter::progressOpen(const std::string& caption, const std::string& label)
{
    if (!m_progress) {
        m_progress = new ProgressWindow;
        if (m_host) {
            m_progressFrame = m_host->addSubWindow(m_progress, Qt::SubWindow | Qt::CustomizeWindowHint |
                                                                   Qt::WindowTitleHint);
            m_progressFrame->setAttribute(Qt::WA_DeleteOnClose);
            m_progressFrame->setWindowIcon(m_host->window()->windowIcon());
            m_progressFrame->resize(m_progressFrame->sizeHint());
            const QRect area = m_host->viewport()->rect();
            m_progressFrame->move(area.center() - m_progressFrame->rect().center());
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
    if (m_progressFrame) {
        m_progressFrame->setWindowTitle(QString::fromStdString(caption));
        m_progressFrame->show();
        m_progressFrame->raise();
    } else {
        m_progress->show();
    }
    QCoreApplication::processEvents();
}

void GuiPrompter::progressValue(int value)
{
    if (m_progress)
        m_progress->setValue(value);
}

void GuiPrompter::progressPanel(int panel, const std::string& text)
{
    if (m_progress)
        m_progress->setPanelText(panel, QString::fromStdString(text));
}

void GuiPrompter::progressClose()
{
    if (m_progressFrame)
        m_progressFrame->close();
    else if (m_progress)
        m_progress->close();
    m_progressFrame = nullptr;
    m_progress = nullptr;
}

ProgressWindow* GuiPrompter::progressWindow() const
{
    return m_progress.data();
}

void GuiPrompter::processEvents()
{
    QCoreApplication::processEvents();
}

} // namespace gvt
