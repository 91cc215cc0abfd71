#pragma once

#include "gui/editors/form/controlbinding.h"

#include <cstdint>

class QComboBox;

namespace gvt {

// A drop-down list whose text may also be typed. The entry whose text the
// box holds is stored; a text that names no entry (a typo, or a stored value
// outside the list shown as its number) keeps the value the record holds.
class EditableChoiceBinding : public ControlBinding {
  public:
    EditableChoiceBinding(QComboBox* list, int field, int entries);
    void show(const WorkingRecord& record) override;
    void store(WorkingRecord& record, Prompter& prompter) override;

  private:
    QComboBox* m_list;
    int m_field;
    int m_entries;
    std::int32_t m_stored = 0;
};

} // namespace gvt
