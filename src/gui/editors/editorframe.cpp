/*
 * Gives an editor's MDI child window a fixed-size frame that keeps its title, system menu,
 * minimize and close buttons.
 */
#include "gui/editors/editorframe.h"

#include <QEvent>
#include <QMdiSubWindow>

namespace gvt {

void keepFixedEditorFrame(QWidget& editor, const QEvent& event)
{
    if (event.type() != QEvent::ParentChange)
        return;
    // ParentChange arrives after the parent has changed, so this is already the new one.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(editor.parentWidget()))
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

} // namespace gvt
