#pragma once

#include "gui/editors/list/listeditor.h"

namespace gvt {

// frmMonster: every monster of the monster file listed by number and name,
// the selected monster's fields on four tabs, its five attacks on tabs of
// their own, with the names behind every item, spell, message and
// textblock number it holds.
class MonsterEditor : public ListEditor {
    Q_OBJECT
  public:
    MonsterEditor(Game& game, WindowHost& main, QWidget* parent = nullptr);
};

} // namespace gvt
