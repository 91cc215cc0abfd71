#pragma once

#include "gui/editors/form/controlbinding.h"

namespace gvt {

class AbilitySlot;

// An ability slot bound to a record's ability number and value of one index.
class SlotBinding : public ControlBinding {
  public:
    SlotBinding(AbilitySlot* slot, int numberField, int valueField)
        : m_slot(slot), m_numberField(numberField), m_valueField(valueField)
    {
    }
    void show(const WorkingRecord& record) override;
    void store(WorkingRecord& record, Prompter& prompter) override;

  private:
    AbilitySlot* m_slot;
    int m_numberField;
    int m_valueField;
};

} // namespace gvt
