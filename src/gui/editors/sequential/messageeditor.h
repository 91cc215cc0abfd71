#pragma once

#include "gui/editors/sequential/sequentialeditor.h"

namespace gvt {

// frmMessage: one message at a time, its number and three lines.
class MessageEditor : public SequentialEditor {
    Q_OBJECT
  public:
    explicit MessageEditor(Game& game, QWidget* parent = nullptr);
};

} // namespace gvt
