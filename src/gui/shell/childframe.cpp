/*
 * Carries a close between an MDI frame and the widget inside it, whichever of the two it starts
 * from, and reports an accepted close once through a signal.
 */
#include "gui/shell/childframe.h"

#include <QCloseEvent>

namespace gvt {

ChildFrame::ChildFrame(const QString& formName, QWidget* widget, QWidget* parent)
    : QMdiSubWindow(parent), m_formName(formName), m_content(widget)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(widget);
    setWindowTitle(widget->windowTitle());
    widget->installEventFilter(this);
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    if (m_done) {
        event->accept();
        return;
    }
    const QRect where = geometry();
    const bool minimized = isMinimized();
    // The base class closes the content widget, whose Close event comes back through
    // eventFilter(); the flag keeps that from calling close() again.
    m_closing = true;
    QMdiSubWindow::closeEvent(event);
    m_closing = false;
    if (!event->isAccepted())
        return;
    m_done = true;
    emit closed(this, where, minimized);
}

bool ChildFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A window that closes itself (a Cancel or OK button) takes its frame along.
    if (watched == m_content && event->type() == QEvent::Close && !m_closing && !m_done)
        close();
    return QMdiSubWindow::eventFilter(watched, event);
}

} // namespace gvt
