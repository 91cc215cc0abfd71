/*
 * Ties one line edit to one record field by its index, and keeps the text last shown so that an
 * edit can be told from a plain display.
 */
#pragma once

#include "core/records/shownas.h"
#include "gui/editors/form/controlbinding.h"

#include <QString>

class QLineEdit;

namespace gvt {

// A text box showing a number or a text field.
class LineBinding : public ControlBinding {
  public:
    LineBinding(QLineEdit* box, int field, ShownAs as) : m_box(box), m_field(field), m_as(as) {}
    void show(const WorkingRecord& record) override;
    bool changed() const override;
    void storeShown(WorkingRecord& record, Outcome& outcome) override;
    std::vector<int> savedFields() const override { return {m_field}; }

  private:
    QLineEdit* m_box;
    int m_field;
    ShownAs m_as;
    // Replaced on each show(); storing leaves it as it was.
    QString m_shown;
};

} // namespace gvt
