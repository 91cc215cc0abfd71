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
    m_slot->setNumber(record.integer(m_numberField));
    setShownText(m_slot->valueBox(), QString::number(record.integer(m_valueField)));
}

void SlotBinding::store(WorkingRecord& record, Prompter&)
{
    record.setInteger(m_numberField, leadingInt32(storedBytes(m_slot->numberBox()->text())));
    record.setInteger(m_valueField, leadingInt32(storedBytes(m_slot->valueBox()->text())));
}

} // namespace gvt
