#pragma once

#include "gui/editors/form/controlbinding.h"

#include <QString>

namespace gvt {

class AbilitySlot;

// An ability slot bound to a record's ability number and value of one index.
// Unsigned slots show both as their 16 bits read unsigned and store them
// through the unsigned-16 store.
class SlotBinding : public ControlBinding {
  public:
    SlotBinding(AbilitySlot* slot, int numberField, int valueField, bool unsigned16 = false)
        : m_slot(slot), m_numberField(numberField), m_valueField(valueField), m_unsigned16(unsigned16)
    {
    }
    void show(const WorkingRecord& record) override;
    bool changed() const override;
    void storeShown(WorkingRecord& record, Outcome& outcome) override;
    std::vector<int> savedFields() const override { return {m_numberField, m_valueField}; }

  private:
    AbilitySlot* m_slot;
    int m_numberField;
    int m_valueField;
    bool m_unsigned16;
    QString m_shownNumber;
    QString m_shownValue;
};

} // namespace gvt
