#pragma once

class QEvent;
class QWidget;

namespace gvt {

// Gives an editor's child window frame a fixed single border without a
// maximize button, once the editor has been placed in its frame. Call from
// the editor's event() with every event.
void keepFixedEditorFrame(QWidget& editor, const QEvent& event);

} // namespace gvt
