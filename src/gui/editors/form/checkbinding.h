#pragma once

#include "gui/editors/form/controlbinding.h"

#include <cstdint>

class QCheckBox;

namespace gvt {

// A check box: 1 checked, 0 not. Any other stored value shows half checked
// and is written back unchanged until the user clicks the box.
class CheckBinding : public ControlBinding {
  public:
    CheckBinding(QCheckBox* box, int field);
    void show(const WorkingRecord& record) override;
    void store(WorkingRecord& record, Prompter& prompter) override;

  private:
    QCheckBox* m_box;
    int m_field;
    std::int32_t m_stored = 0;
};

} // namespace gvt
