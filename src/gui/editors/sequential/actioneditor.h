#pragma once

#include "gui/editors/sequential/sequentialeditor.h"

namespace gvt {

// frmAction: one action at a time, its command and eleven texts.
class ActionEditor : public SequentialEditor {
    Q_OBJECT
  public:
    explicit ActionEditor(Game& game, QWidget* parent = nullptr);
};

} // namespace gvt
