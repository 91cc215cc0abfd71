#include "gui/editors/form/checkbinding.h"

#include "core/records/workingrecord.h"

#include <QCheckBox>

namespace gvt {

CheckBinding::CheckBinding(QCheckBox* box, int field, FormField::Rewrite rewrite)
    : m_box(box), m_field(field), m_rewrite(std::move(rewrite))
{
    // A click leaves the third state behind: from then on the box is 1 or 0.
    QObject::connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
}

void CheckBinding::show(const WorkingRecord& record)
{
    m_stored = record.integer(m_field);
    const std::int32_t shown = m_rewrite ? m_rewrite(m_stored) : m_stored;
    const bool other = shown != 0 && shown != 1;
    m_box->setTristate(other);
    m_shownState = other ? Qt::PartiallyChecked : shown == 1 ? Qt::Checked : Qt::Unchecked;
    m_box->setCheckState(m_shownState);
}

bool CheckBinding::changed() const
{
    // Back to the half-checked state of an odd stored value is no change.
    return m_box->checkState() != m_shownState && m_box->checkState() != Qt::PartiallyChecked;
}

void CheckBinding::storeShown(WorkingRecord& record, Outcome&)
{
    if (!changed()) {
        record.setInteger(m_field, m_stored);
        return;
    }
    record.setInteger(m_field, m_box->checkState() == Qt::Checked ? 1 : 0);
}

} // namespace gvt
