/*
 * Shows an ability number and its value in the two boxes of one slot and stores them back as a
 * pair. The texts remembered by show() decide whether the slot has changed, and an edit to either
 * box stores both fields.
 */
#include "gui/editors/form/slotbinding.h"

#include "core/base/codecs.h"
#include "core/records/workingrecord.h"
#include "gui/editors/abilityslot.h"
#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"

#include <QLineEdit>

namespace gvt {

void SlotBinding::show(const WorkingRecord& record)
{
    const auto shown = [&](int field) {
        const std::int32_t v = record.integer(field);
        // A stored -1 is shown as 65535 in an unsigned slot and as -1 in a signed one.
        return m_unsigned16 ? u16Read(static_cast<std::int16_t>(v)) : v;
    };
    m_slot->setNumber(shown(m_numberField));
    setShownText(m_slot->valueBox(), QString::number(shown(m_valueField)));
    // Read back from the boxes once both are filled, so changed() compares box text with box text.
    m_shownNumber = m_slot->numberBox()->text();
    m_shownValue = m_slot->valueBox()->text();
}

bool SlotBinding::changed() const
{
    return m_slot->numberBox()->text() != m_shownNumber || m_slot->valueBox()->text() != m_shownValue;
}

void SlotBinding::storeShown(WorkingRecord& record, Outcome&)
{
    const auto typed = [&](const QLineEdit* box) -> std::int32_t {
        const std::int32_t v = leadingInt32(storedBytes(box->text()));
        return m_unsigned16 ? u16Store(v) : v;
    };
    // Both read before either is stored: a value that does not fit changes
    // neither. A number shown from the record reads back as stored.
    const std::int32_t number = typed(m_slot->numberBox());
    const std::int32_t value = typed(m_slot->valueBox());
    record.setInteger(m_numberField, number);
    record.setInteger(m_valueField, value);
}

} // namespace gvt
