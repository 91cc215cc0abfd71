/*
 * Shows one field in its box and stores the box's text back, keeping no copy of what was shown, so
 * store() writes unedited text too.
 */
#include "gui/editors/list/linebinding.h"

#include "gui/editors/list/storedtext.h"
#include "gui/editors/list/typinglimit.h"

#include <QLineEdit>

namespace gvt {

void LineBinding::show(const WorkingRecord& record)
{
    setShownText(m_box, shownText(shownValue(record, m_field, m_as)));
}

void LineBinding::store(WorkingRecord& record, Prompter& prompter)
{
    storeTyped(record, m_field, m_as, storedBytes(m_box->text()), prompter);
}

} // namespace gvt
