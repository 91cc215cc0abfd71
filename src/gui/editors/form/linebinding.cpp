#include "gui/editors/form/linebinding.h"

#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"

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
