/*
 * Binds an editable list to a field whose value is the entry's index; edits are found by comparing
 * texts.
 */
#include "gui/people/editablechoice.h"

#include "core/records/workingrecord.h"
#include "gui/editors/form/choicebinding.h"

#include <QComboBox>
#include <QLineEdit>

namespace gvt {

EditableChoiceBinding::EditableChoiceBinding(QComboBox* list, int field, int entries)
    : m_list(list), m_field(field), m_entries(entries)
{
    m_list->setEditable(true);
    // Otherwise Enter would add the typed text as an entry and upset the count.
    m_list->setInsertPolicy(QComboBox::NoInsert);
}

void EditableChoiceBinding::show(const WorkingRecord& record)
{
    // Drops the extra entry of the previous record.
    while (m_list->count() > m_entries)
        m_list->removeItem(m_list->count() - 1);
    m_stored = record.integer(m_field);
    if (m_stored < 0 || m_stored >= m_entries)
        m_list->addItem(notInListText(m_stored));
    // With 5 entries, a stored 3 selects index 3; a stored 7 selects the extra entry at index 5.
    m_list->setCurrentIndex(m_stored >= 0 && m_stored < m_entries ? m_stored : m_entries);
    m_shownText = m_list->currentText();
}

bool EditableChoiceBinding::changed() const
{
    return m_list->currentText() != m_shownText;
}

void EditableChoiceBinding::storeShown(WorkingRecord& record, Outcome&)
{
    const QString typed = m_list->currentText().trimmed();
    // Stops before the extra entry, whose text therefore keeps m_stored.
    for (int i = 0; i < m_entries; ++i)
        if (m_list->itemText(i).compare(typed, Qt::CaseInsensitive) == 0) {
            record.setInteger(m_field, i);
            return;
        }
    record.setInteger(m_field, m_stored);
}

} // namespace gvt
