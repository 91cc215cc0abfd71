#pragma once

#include "gui/editors/list/listeditor.h"

namespace gvt {

// frmClass: every class listed by number and name; the selected class's
// fields, some shown transformed (Max HP, Exp %, Combat), and its ten
// ability slots read unsigned.
class ClassEditor : public ListEditor {
    Q_OBJECT
  public:
    ClassEditor(Game& game, WindowHost& main, QWidget* parent = nullptr);
};

// frmRace: every race listed by number and name; the selected race's fields
// and its ten ability slots, every number signed.
class RaceEditor : public ListEditor {
    Q_OBJECT
  public:
    RaceEditor(Game& game, WindowHost& main, QWidget* parent = nullptr);
};

} // namespace gvt
