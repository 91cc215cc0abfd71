#include "gui/editors/form/choicebinding.h"

#include "core/records/workingrecord.h"

#include <QComboBox>

namespace gvt {

ChoiceBinding::ChoiceBinding(QComboBox* list, int field)
    : m_list(list), m_field(field), m_entries(list->count())
{
}

void ChoiceBinding::show(const WorkingRecord& record)
{
    while (m_list->count() > m_entries)
        m_list->removeItem(m_list->count() - 1);
    m_stored = record.integer(m_field);
    if (m_stored >= 0 && m_stored < m_entries) {
        m_list->setCurrentIndex(m_stored);
        return;
    }
    m_list->addItem(QString::number(m_stored));
    m_list->setCurrentIndex(m_entries);
}

void ChoiceBinding::store(WorkingRecord& record, Prompter&)
{
    const int picked = m_list->currentIndex();
    record.setInteger(m_field, picked >= 0 && picked < m_entries ? picked : m_stored);
}

} // namespace gvt
