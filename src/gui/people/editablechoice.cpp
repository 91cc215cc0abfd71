#include "gui/people/editablechoice.h"

#include "core/records/workingrecord.h"

#include <QComboBox>
#include <QLineEdit>

namespace gvt {

EditableChoiceBinding::EditableChoiceBinding(QComboBox* list, int field, int entries)
    : m_list(list), m_field(field), m_entries(entries)
{
    m_list->setEditable(true);
    m_list->setInsertPolicy(QComboBox::NoInsert);
}

void EditableChoiceBinding::show(const WorkingRecord& record)
{
    while (m_list->count() > m_entries)
        m_list->removeItem(m_list->count() - 1);
    m_stored = record.integer(m_field);
    if (m_stored >= 0 && m_stored < m_entries) {
        m_list->setCurrentIndex(m_stored);
        return;
    }
    m_list->setCurrentIndex(-1);
    m_list->setEditText(QString::number(m_stored));
}

void EditableChoiceBinding::store(WorkingRecord& record, Prompter&)
{
    const QString typed = m_list->currentText().trimmed();
    for (int i = 0; i < m_entries; ++i)
        if (m_list->itemText(i).compare(typed, Qt::CaseInsensitive) == 0) {
            record.setInteger(m_field, i);
            return;
        }
    record.setInteger(m_field, m_stored);
}

} // namespace gvt
