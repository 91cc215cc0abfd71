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

void CheckBinding::store(WorkingRecord& record, Prompter&)
{
    if (m_box->checkState() == m_shownState) {
        record.setInteger(m_field, m_stored);
        return;
    }
    switch (m_box->checkState()) {
    case Qt::Checked:
        record.setInteger(m_field, 1);
        break;
    case Qt::Unchecked:
        record.setInteger(m_field, 0);
        break;
    case Qt::PartiallyChecked:
        record.setInteger(m_field, m_stored);
        break;
    }
}

} // namespace gvt
