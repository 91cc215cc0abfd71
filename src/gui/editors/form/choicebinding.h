#pragma once

#include "gui/editors/form/controlbinding.h"

#include <cstdint>

class QComboBox;

namespace gvt {

// A drop-down list whose entry position is the stored value. A stored value
// that no entry matches is shown as an extra entry holding that number and
// is written back unchanged unless the user picks another entry.
class ChoiceBinding : public ControlBinding {
  public:
    // The list must hold its entries already.
    ChoiceBinding(QComboBox* list, int field);
    void show(const WorkingRecord& record) override;
    void store(WorkingRecord& record, Prompter& prompter) override;

  private:
    QComboBox* m_list;
    int m_field;
    int m_entries;
    std::int32_t m_stored = 0;
};

} // namespace gvt
