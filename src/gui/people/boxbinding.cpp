/*
 * Shows a computed text in a box and stores it back only after an edit. show() takes a snapshot of
 * the box and the others it depends on, changed() compares them with it, and storeShown() passes
 * the typed bytes to the store function.
 */
#include "gui/people/boxbinding.h"

#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"

#include <QLineEdit>

namespace gvt {

BoxBinding::BoxBinding(QLineEdit* box, Show show, Store store, std::vector<QLineEdit*> alsoReads)
    : m_box(box), m_show(std::move(show)), m_store(std::move(store))
{
    m_reads.push_back(box);
    m_reads.insert(m_reads.end(), alsoReads.begin(), alsoReads.end());
}

void BoxBinding::show(const WorkingRecord& record)
{
    setShownText(m_box, shownText(m_show(record)));
    // The other boxes are bound before this one, so they show the record already.
    m_shown.clear();
    for (const QLineEdit* read : m_reads)
        m_shown.push_back(read->text());
}

bool BoxBinding::changed() const
{
    // Before the first show() the snapshot is empty, so nothing counts as changed.
    if (!m_store || m_shown.size() != m_reads.size())
        return false;
    for (std::size_t i = 0; i < m_reads.size(); ++i)
        if (m_reads[i]->text() != m_shown[i])
            return true;
    return false;
}

void BoxBinding::storeShown(WorkingRecord& record, Outcome& outcome)
{
    if (m_store)
        m_store(record, storedBytes(m_box->text()), outcome);
}

} // namespace gvt
