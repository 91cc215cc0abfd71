#pragma once

#include "core/records/shownas.h"
#include "gui/editors/form/controlbinding.h"

class QLineEdit;

namespace gvt {

// A text box showing a number or a text field.
class LineBinding : public ControlBinding {
  public:
    LineBinding(QLineEdit* box, int field, ShownAs as) : m_box(box), m_field(field), m_as(as) {}
    void show(const WorkingRecord& record) override;
    void store(WorkingRecord& record, Prompter& prompter) override;

  private:
    QLineEdit* m_box;
    int m_field;
    ShownAs m_as;
};

} // namespace gvt
