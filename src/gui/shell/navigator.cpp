/*
 * Keeps one form name and show callback per record kind, in an array indexed by the kind, and uses
 * them to open an editor on a record.
 */
#include "gui/shell/navigator.h"

#include "gui/shell/windowhost.h"

#include <QWidget>

namespace gvt {

void Navigator::addTarget(FileId kind, const QString& formName, Show show)
{
    m_targets[static_cast<std::size_t>(kind)] = {formName, std::move(show)};
}

const Navigator::Target* Navigator::target(FileId kind) const
{
    const Target& t = m_targets[static_cast<std::size_t>(kind)];
    // A slot counts as a target only once its callback is set.
    return t.show ? &t : nullptr;
}

bool Navigator::canOpen(FileId kind) const
{
    return target(kind) != nullptr;
}

QWidget* Navigator::openEditor(FileId kind) const
{
    const Target* t = target(kind);
    return t ? m_main.window(t->formName) : nullptr;
}

bool Navigator::open(FileId kind, double number)
{
    const Target* t = target(kind);
    if (!t)
        return false;
    QWidget* editor = m_main.window(t->formName);
    if (!editor)
        editor = m_main.openWindow(t->formName);
    if (!editor)
        return false;
    t->show(*editor, number);
    // An editor that was already open may be minimized; this restores it.
    m_main.showOpenWindow(t->formName);
    editor->activateWindow();
    return true;
}

} // namespace gvt
