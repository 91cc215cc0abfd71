#include "gui/editors/form/choicebinding.h"

#include "core/records/workingrecord.h"

#include <QComboBox>

namespace gvt {

QString notInListText(std::int64_t value)
{
    return QStringLiteral("%1 (not in the list)").arg(value);
}

ChoiceBinding::ChoiceBinding(QComboBox* list, int field, FormField::Rewrite rewrite, FormField::Merge merge)
    : m_list(list), m_field(field), m_entries(list->count()), m_rewrite(std::move(rewrite)),
      m_merge(std::move(merge))
{
    // A list sized to its entries widens while it shows a value none of
    // them names, so that entry reads whole.
    if (list->sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow)
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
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
        m_list->addItem(notInListText(shown));
        m_shownIndex = m_entries;
    }
    m_list->setCurrentIndex(m_shownIndex);
    m_shownText = m_list->currentText();
}

bool ChoiceBinding::changed() const
{
    return m_list->isEditable() ? m_list->currentText() != m_shownText : m_list->currentIndex() != m_shownIndex;
}

void ChoiceBinding::storeShown(WorkingRecord& record, Prompter&)
{
    int picked = m_list->currentIndex();
    if (m_list->isEditable())
        picked = m_list->findText(m_list->currentText(), Qt::MatchFixedString);
    // The entry shown, or typed text that names no entry: the value shown.
    if (picked < 0 || picked >= m_entries || picked == m_shownIndex) {
        record.setInteger(m_field, m_stored);
        return;
    }
    record.setInteger(m_field, m_merge ? m_merge(m_stored, picked) : picked);
}

} // namespace gvt
