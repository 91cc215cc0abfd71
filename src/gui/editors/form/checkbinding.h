#pragma once

#include "gui/editors/form/controlbinding.h"
#include "gui/editors/form/formfield.h"

#include <cstdint>

class QCheckBox;

namespace gvt {

// A check box: 1 checked, 0 not. Any other stored value shows half checked,
// or as `rewrite` gives it; the stored value is written back unchanged until
// the user changes the box.
class CheckBinding : public ControlBinding {
  public:
    CheckBinding(QCheckBox* box, int field, FormField::Rewrite rewrite = {});
    void show(const WorkingRecord& record) override;
    bool changed() const override;
    void storeShown(WorkingRecord& record, Outcome& outcome) override;
    std::vector<int> savedFields() const override { return {m_field}; }

  private:
    QCheckBox* m_box;
    int m_field;
    FormField::Rewrite m_rewrite;
    std::int32_t m_stored = 0;
    Qt::CheckState m_shownState = Qt::Unchecked;
};

} // namespace gvt
