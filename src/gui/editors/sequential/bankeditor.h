#pragma once

#include "gui/editors/sequential/sequentialeditor.h"

namespace gvt {

// frmBank: one bankbook at a time; only its amount can be changed.
class BankEditor : public SequentialEditor {
    Q_OBJECT
  public:
    explicit BankEditor(Game& game, QWidget* parent = nullptr);
};

} // namespace gvt
