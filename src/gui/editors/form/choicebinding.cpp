#include "gui/editors/form/choicebinding.h"

#include "core/records/workingrecord.h"

#include <QComboBox>

namespace gvt {

ChoiceBinding::ChoiceBinding(QComboBox* list, int field, FormField::Rewrite rewrite, FormField::Merge merge)
    : m_list(list), m_field(field), m_entries(list->count()), m_rewrite(std::move(rewrite)),
      m_merge(std::move(merge))
{
}

void ChoiceBinding::show(const WorkingRecord& record)
{
    while (m_list->count() > m_entries)
        m_list->removeItem(m_list->count() - 1);
    m_stored = record.integer(m_field);
    const std::int32_t shown = m_rewrite ? m_rewrite(m_stored) : m_stored;
    if (shown >= 0 && shown < m_entries) {
        m_shownIndex = shown;
    } else {
        m_list->addItem(QString::number(shown));
        m_shownIndex = m_entries;
    }
    m_list->setCurrentIndex(m_shownIndex);
}

void ChoiceBinding::store(WorkingRecord& record, Prompter&)
{
    int picked = m_list->currentIndex();
    if (m_list->isEditable())
        picked = m_list->findText(m_list->currentText(), Qt::MatchFixedString);
    if (picked < 0 || picked >= m_entries || picked == m_shownIndex) {
        record.setInteger(m_field, m_stored);
        return;
    }
    record.setInteger(m_field, m_merge ? m_merge(m_stored, picked) : picked);
}

} // namespace gvt
