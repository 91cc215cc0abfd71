#pragma once

#include "gui/editors/list/listeditor.h"

class QGroupBox;
class QPushButton;

namespace gvt {

// frmSpell: every spell of the spell file listed by its unsigned number and
// name; the selected spell's fields under its name, with its General and
// Abilities frames in one place, switched by `cmdOther`. Beside Min, Max and
// Duration the values at the required level and at the level cap.
class SpellEditor : public ListEditor {
    Q_OBJECT
  public:
    SpellEditor(Game& game, WindowHost& main, QWidget* parent = nullptr);

  private:
    void switchFrames();

    QGroupBox* m_general = nullptr;
    QGroupBox* m_abilities = nullptr;
    QPushButton* m_other = nullptr;
};

} // namespace gvt
