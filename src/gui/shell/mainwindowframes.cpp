// The child windows: opening one the way its menu entry does, placing it,
// remembering where it stood, the activation history and the Window menu.
#include "gui/shell/mainwindow.h"

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/settings/inifile.h"
#include "core/settings/settings.h"
#include "gui/shell/childframe.h"
#include "gui/shell/menutable.h"
#include "gui/shell/twips.h"
#include "gui/shell/windowplacer.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>

namespace gvt {

namespace {

std::string key(const QString& s)
{
    return s.toStdString();
}

// A window title as the title bar shows it: the modified mark placeholder
// replaced.
QString shownTitle(const QWidget& w)
{
    QString title = w.windowTitle();
    title.replace(QLatin1String("[*]"), w.isWindowModified() ? QStringLiteral("*") : QString());
    return title;
}

} // namespace

// The form name is looked up twice: in m_windows for the factory and position keys, and in the
// menu table for the open mode. A form without a menu entry is treated as one to reopen. A window
// that refuses to close is returned as it stands, so a non-null result does not prove the window
// is new.
QWidget* MainWindow::openWindow(const QString& formName)
{
    const auto reg = m_windows.constFind(formName);
    if (reg == m_windows.constEnd() || !reg->factory)
        return nullptr;
    const MenuEntry* entry = menuEntryForForm(formName.toLatin1().constData());
    const bool keepOpen = entry && entry->mode == OpenMode::KeepOpen;

    if (QMdiSubWindow* open = subWindow(formName)) {
        if (keepOpen) {
            open->show();
            m_mdi->setActiveSubWindow(open);
            placeFromSettings(open, *reg);
            placement::keepInside(*m_mdi, *open);
            return open->widget();
        }
        // Closing runs the handler connected in addChild, which drops the m_open entry and, unless
        // the window was minimized, saves the position that placeNewWindow then reads for the new
        // frame.
        if (!closeWindow(formName)) {
            m_mdi->setActiveSubWindow(open);
            return open->widget();
        }
    }

    const Registered registered = *reg; // the factory may register windows
    QWidget* widget = registered.factory(m_game, *this);
    if (!widget)
        return nullptr;
    QMdiSubWindow* frame = addChild(formName, widget);
    frame->show();
    m_mdi->setActiveSubWindow(frame);
    placeNewWindow(frame, formName, registered);
    return widget;
}

QMdiSubWindow* MainWindow::addChild(const QString& formName, QWidget* widget)
{
    // UnloadAllExcept recognises windows by this object name, so a widget without one takes its
    // form name.
    if (widget->objectName().isEmpty())
        widget->setObjectName(formName);
    auto* frame = new ChildFrame(formName, widget);
    if (!widget->testAttribute(Qt::WA_SetWindowIcon))
        frame->setWindowIcon(windowIcon());
    m_mdi->addSubWindow(frame);
    frame->resize(frame->sizeHint());
    m_open.insert(formName, frame);
    connect(frame, &ChildFrame::closed, this, [this](ChildFrame* closed, QRect where, bool minimized) {
        const QString form = closed->formName();
        // The entry goes only while it still points at this frame; a newer window of the same form
        // stays listed.
        if (m_open.value(form) == closed)
            m_open.remove(form);
        forgetClosed(closed);
        // The rectangle of a minimized frame is not saved, so the position stored earlier stays in
        // force.
        if (minimized)
            return;
        const auto reg = m_windows.constFind(form);
        if (reg == m_windows.constEnd())
            return;
        // Positions are stored in twips, 1/1440 of an inch, each converted with the dpi of its own
        // axis: 100 pixels at 96 dpi are 1500 twips. An empty key means that value is not
        // remembered.
        Settings& settings = m_game.settings();
        const int dpiX = logicalDpiX();
        const int dpiY = logicalDpiY();
        if (!reg->topKey.isEmpty())
            settings.write("Windows", key(reg->topKey), key(twipsText(pixelsToTwips(where.top(), dpiY))));
        if (!reg->leftKey.isEmpty())
            settings.write("Windows", key(reg->leftKey), key(twipsText(pixelsToTwips(where.left(), dpiX))));
        if (!reg->widthKey.isEmpty())
            settings.write("Windows", key(reg->widthKey), key(twipsText(pixelsToTwips(where.width(), dpiX))));
        if (!reg->heightKey.isEmpty())
            settings.write("Windows", key(reg->heightKey),
                           key(twipsText(pixelsToTwips(where.height(), dpiY))));
    });
    return frame;
}

void MainWindow::placeFromSettings(QMdiSubWindow* frame, const Registered& reg)
{
    if (reg.topKey.isEmpty() && reg.leftKey.isEmpty() && reg.widthKey.isEmpty() && reg.heightKey.isEmpty())
        return;
    // Every value is read before any is applied, so a bad one leaves the
    // window where it opened.
    guarded(m_prompter, [&] {
        Settings& settings = m_game.settings();
        QRect g = frame->geometry();
        const int dpiX = logicalDpiX();
        const int dpiY = logicalDpiY();
        // Size keys are told from position keys by address, not by text, so this must be handed
        // the members of reg themselves; a copy of widthKey would be treated as a position.
        auto read = [&](const QString& k, int dpi, int current) {
            if (k.isEmpty())
                return current;
            // A window keeps the size it needs until the person has sized it.
            if (&k == &reg.widthKey || &k == &reg.heightKey) {
                // The file itself is asked whether a size is stored. If the entry is missing or
                // empty, the frame keeps its present size: one 400 pixels wide stays 400.
                const auto stored = IniFile(settings.path()).read("Windows", key(k));
                if (!stored || stored->empty())
                    return current;
            }
            return twipsToPixels(parseTwips(QString::fromStdString(settings.read("Windows", key(k)))), dpi);
        };
        const int top = read(reg.topKey, dpiY, g.top());
        const int left = read(reg.leftKey, dpiX, g.left());
        const int width = read(reg.widthKey, dpiX, g.width());
        const int height = read(reg.heightKey, dpiY, g.height());
        frame->setGeometry(left, top, width, height);
    });
}

// Saved values are applied first, then placeFrame gets the anchor's frame (null when not open),
// the window placed before this one and the open windows anchored to this form. The flag says that
// the form has position keys, not that a value was stored. m_lastPlaced changes last, because
// placeFrame needs the previous one.
void MainWindow::placeNewWindow(QMdiSubWindow* frame, const QString& formName, const Registered& reg)
{
    placeFromSettings(frame, reg);
    QList<QMdiSubWindow*> companions;
    for (auto it = m_open.cbegin(); it != m_open.cend(); ++it)
        if (it.value() && it.value() != frame && placement::anchorOf(it.key()) == formName)
            companions << it.value();
    placement::placeFrame(*m_mdi, *frame, subWindow(placement::anchorOf(formName)), m_lastPlaced,
                          !reg.topKey.isEmpty() || !reg.leftKey.isEmpty(), companions);
    m_lastPlaced = frame;
}

void MainWindow::noteActivated(QMdiSubWindow* frame)
{
    if (!frame)
        return;
    // While the active window closes, the toolkit hands the focus to the
    // first window in creation order; that is not the person's choice.
    if (!m_activation.isEmpty()) {
        if (const auto* last = qobject_cast<const ChildFrame*>(m_activation.last().data());
            last && last != frame && last->isClosing())
            return;
    }
    // Removing before appending keeps a frame in the list once: with A, B, C, activating A gives
    // B, C, A.
    m_activation.removeAll(frame);
    m_activation.append(frame);
}

void MainWindow::forgetClosed(QMdiSubWindow* frame)
{
    // Read before the removals, which change the last entry. noteActivated leaves a closing frame
    // last, so this still holds when the toolkit has already moved the focus.
    const bool wasActive = !m_activation.isEmpty() && m_activation.last() == frame;
    m_activation.removeAll(frame);
    // Cleared pointers go too, because the loop below uses its entries without a null test.
    m_activation.removeAll(QPointer<QMdiSubWindow>());
    if (m_lastPlaced == frame)
        m_lastPlaced = nullptr;
    if (!wasActive)
        return;
    // The most recent window that is visible and not minimized becomes active. With A and B left
    // and B minimized, that is A; when none qualifies, nothing is activated.
    for (auto it = m_activation.crbegin(); it != m_activation.crend(); ++it) {
        QMdiSubWindow* previous = *it;
        if (previous->isVisible() && !previous->isMinimized()) {
            m_mdi->setActiveSubWindow(previous);
            return;
        }
    }
}

QMdiSubWindow* MainWindow::subWindow(const QString& formName) const
{
    return m_open.value(formName).data();
}

QWidget* MainWindow::window(const QString& formName) const
{
    QMdiSubWindow* frame = subWindow(formName);
    return frame ? frame->widget() : nullptr;
}

bool MainWindow::showOpenWindow(const QString& formName)
{
    QMdiSubWindow* open = subWindow(formName);
    if (!open)
        return false;
    if (open->isMinimized())
        open->showNormal();
    m_mdi->setActiveSubWindow(open);
    return true;
}

// Unlike showOpenWindow, this does not call showNormal on a minimized window first.
bool MainWindow::makeActive(const QString& formName)
{
    QMdiSubWindow* open = subWindow(formName);
    if (!open)
        return false;
    m_mdi->setActiveSubWindow(open);
    return true;
}

bool MainWindow::closeWindow(const QString& formName)
{
    QMdiSubWindow* frame = subWindow(formName);
    if (!frame)
        return false;
    return frame->close();
}

bool MainWindow::UnloadAllExcept(const QString& formName)
{
    bool allClosed = true;
    for (const char* form : unloadOrder()) {
        const QString name = QString::fromLatin1(form);
        // The subWindow test is needed because closeWindow also returns false for a window that is
        // not open, which would count as a refusal. A refusal does not end the loop; the remaining
        // windows are still asked.
        if (name != formName && subWindow(name) && !closeWindow(name))
            allClosed = false;
    }
    // A window the order does not name closes last, rather than staying open.
    const auto ordered = [](const QString& name) {
        const auto order = unloadOrder();
        return std::any_of(order.begin(), order.end(),
                           [&](const char* form) { return name == QString::fromLatin1(form); });
    };
    for (QMdiSubWindow* frame : m_mdi->subWindowList()) {
        const QString name = frame->widget() ? frame->widget()->objectName() : QString();
        // Windows named in the order are passed over, so one that refused above is not asked a
        // second time.
        if (name != formName && !ordered(name) && !frame->close())
            allClosed = false;
    }
    return allClosed;
}

void MainWindow::fillWindowMenu()
{
    // The entries of the previous call go first, their separator among them. deleteLater leaves
    // each action alive until control is back in the event loop.
    for (QAction* a : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(a);
        a->deleteLater();
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow*> list = m_mdi->subWindowList();
    int shown = 0;
    for (QMdiSubWindow* sub : list) {
        if (!sub->isVisible())
            continue;
        if (shown == 0)
            m_windowListActions.append(m_windowMenu->addSeparator());
        ++shown;
        const QString title = shownTitle(*sub);
        // The first nine windows get a digit as mnemonic, the first one &1; from the tenth on the
        // title stands alone.
        QAction* a =
            m_windowMenu->addAction(shown < 10 ? QStringLiteral("&%1 %2").arg(shown).arg(title) : title);
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->currentSubWindow());
        // The window may be gone by the time its entry is chosen, hence the QPointer and the test.
        connect(a, &QAction::triggered, this, [this, frame = QPointer<QMdiSubWindow>(sub)] {
            if (frame) {
                if (frame->isMinimized())
                    frame->showNormal();
                m_mdi->setActiveSubWindow(frame);
            }
        });
        m_windowListActions.append(a);
    }
}

// Lays the minimized windows out in rows, from the bottom left upwards. In an area of 500 by 400,
// three windows of 200 by 30 go to (0, 370), (200, 370) and, since 600 exceeds 500, (0, 340).
void MainWindow::arrangeMinimized()
{
    const QRect area = m_mdi->viewport()->rect();
    int x = 0;
    int y = area.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (!sub->isVisible() || !sub->isMinimized())
            continue;
        const QSize s = sub->size();
        // At x = 0 there is no wrap, so a window wider than the area stays in the current row
        // instead of leaving an empty one below it.
        if (x > 0 && x + s.width() > area.width()) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        if (rowHeight == 0)
            rowHeight = s.height();
        sub->move(x, y - rowHeight);
        x += s.width();
    }
}

} // namespace gvt
