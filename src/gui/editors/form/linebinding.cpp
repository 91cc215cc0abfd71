/*
 * Keeps the text put in the box as the mark for changed(), so the field counts as edited only
 * while the box reads differently from what was shown.
 */
#include "gui/editors/form/linebinding.h"

#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"

#include <QLineEdit>

namespace gvt {

void LineBinding::show(const WorkingRecord& record)
{
    m_shown = shownText(shownValue(record, m_field, m_as));
    setShownText(m_box, m_shown);
}

bool LineBinding::changed() const
{
    return m_box->text() != m_shown;
}

void LineBinding::storeShown(WorkingRecord& record, Outcome& outcome)
{
    storeTyped(record, m_field, m_as, storedBytes(m_box->text()), outcome);
}

} // namespace gvt
