#include "gui/people/boxbinding.h"

#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"

#include <QLineEdit>

namespace gvt {

void BoxBinding::show(const WorkingRecord& record)
{
    setShownText(m_box, shownText(m_show(record)));
}

void BoxBinding::store(WorkingRecord& record, Prompter& prompter)
{
    if (m_store)
        m_store(record, storedBytes(m_box->text()), prompter);
}

} // namespace gvt
