#include "gui/editors/form/choicebinding.h"

#include "core/game/game.h"
#include "core/records/workingrecord.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <utility>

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

void ChoiceBinding::placeShown()
{
    const std::int32_t shown = m_rewrite ? m_rewrite(m_stored) : m_stored;
    if (shown >= 0 && shown < m_entries) {
        m_shownIndex = shown;
    } else {
        m_list->addItem(notInListText(shown));
        m_shownIndex = m_entries;
    }
}

void ChoiceBinding::show(const WorkingRecord& record)
{
    while (m_list->count() > m_entries)
        m_list->removeItem(m_list->count() - 1);
    m_stored = record.integer(m_field);
    placeShown();
    m_list->setCurrentIndex(m_shownIndex);
    m_shownText = m_list->currentText();
}

void ChoiceBinding::follow(Game& game, FileId file, FormField::Choices entries)
{
    m_entriesOf = std::move(entries);
    m_follow = game.notifier().subscribe([this, &game, file](const RecordChange& change) {
        if (change.file != file || std::exchange(m_refillQueued, true))
            return;
        // After the write that sent it has finished, the game's names read again.
        QMetaObject::invokeMethod(
            m_list,
            [this, &game] {
                m_refillQueued = false;
                setEntries(m_entriesOf(game));
            },
            Qt::QueuedConnection);
    });
}

void ChoiceBinding::setEntries(const QStringList& entries)
{
    // A write that renamed nothing leaves the list (and an open drop-down) alone.
    bool same = static_cast<int>(entries.size()) == m_entries;
    for (int i = 0; same && i < m_entries; ++i)
        same = m_list->itemText(i) == entries[i];
    if (same)
        return;
    const QSignalBlocker quiet(m_list);
    const int picked = m_list->currentIndex();
    const QString typed = m_list->currentText();
    const bool edited = m_shownIndex >= 0 && changed();
    m_list->clear();
    m_list->addItems(entries);
    m_entries = static_cast<int>(entries.size());
    if (m_shownIndex < 0) {
        m_list->setCurrentIndex(-1);
        return;
    }
    placeShown();
    m_shownText = m_list->itemText(m_shownIndex);
    // A pick not saved yet stays picked.
    if (edited && m_list->isEditable())
        m_list->setCurrentText(typed);
    else
        m_list->setCurrentIndex(edited && picked >= 0 && picked < m_entries ? picked : m_shownIndex);
}

bool ChoiceBinding::changed() const
{
    return m_list->isEditable() ? m_list->currentText() != m_shownText : m_list->currentIndex() != m_shownIndex;
}

void ChoiceBinding::storeShown(WorkingRecord& record, Outcome&)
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
