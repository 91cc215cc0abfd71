#pragma once

#include "gui/editors/form/controlbinding.h"

#include <QString>

#include <cstdint>

class QComboBox;

namespace gvt {

// A drop-down list whose text may also be typed. The entry whose text the
// box holds is stored; a text that names no entry (a typo, or the entry of a
// stored value outside the list, "7 (not in the list)") keeps the value the
// record holds.
class EditableChoiceBinding : public ControlBinding {
  public:
    EditableChoiceBinding(QComboBox* list, int field, int entries);
    void show(const WorkingRecord& record) override;
    bool changed() const override;
    void storeShown(WorkingRecord& record, Outcome& outcome) override;

  private:
    QComboBox* m_list;
    int m_field;
    int m_entries;
    std::int32_t m_stored = 0;
    QString m_shownText;
};

} // namespace gvt
