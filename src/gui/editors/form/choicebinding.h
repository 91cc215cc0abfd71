#pragma once

#include "gui/editors/form/controlbinding.h"
#include "gui/editors/form/formfield.h"

#include <cstdint>

class QComboBox;

namespace gvt {

// A drop-down list whose entry position is the stored value. A stored value
// that no entry matches is shown as an extra entry holding that number. The
// stored value is written back unchanged unless the user picks another entry.
//
// `rewrite` gives the value shown for a stored one, `merge` the value stored
// for a picked entry (default: the entry's position). A list whose text can
// be typed takes a typed entry's name; other typed text keeps the stored value.
class ChoiceBinding : public ControlBinding {
  public:
    // The list must hold its entries already.
    ChoiceBinding(QComboBox* list, int field, FormField::Rewrite rewrite = {}, FormField::Merge merge = {});
    void show(const WorkingRecord& record) override;
    void store(WorkingRecord& record, Prompter& prompter) override;

  private:
    QComboBox* m_list;
    int m_field;
    int m_entries;
    FormField::Rewrite m_rewrite;
    FormField::Merge m_merge;
    std::int32_t m_stored = 0;
    int m_shownIndex = -1;
};

} // namespace gvt
