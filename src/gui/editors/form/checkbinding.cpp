#include "gui/editors/form/checkbinding.h"

#include "core/records/workingrecord.h"

#include <QCheckBox>

namespace gvt {

CheckBinding::CheckBinding(QCheckBox* box, int field) : m_box(box), m_field(field)
{
    // A click leaves the third state behind: from then on the box is 1 or 0.
    QObject::connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
}

void CheckBinding::show(const WorkingRecord& record)
{
    m_stored = record.integer(m_field);
    const bool other = m_stored != 0 && m_stored != 1;
    m_box->setTristate(other);
    m_box->setCheckState(other ? Qt::PartiallyChecked : m_stored == 1 ? Qt::Checked : Qt::Unchecked);
}

void CheckBinding::store(WorkingRecord& record, Prompter&)
{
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
