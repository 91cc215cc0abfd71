/*
 * Drives an ability editor on top of the shared ability database. The ability on show is
 * remembered by its rowId and looked up again for each use, so moves of the shared position and
 * shifted indexes do not mislead it. Navigation writes the typed values, works out a target index
 * from the row shown and shows that row. Adding and deleting do not write the typed values first.
 * Without an open database the operations do nothing.
 */
#include "core/abilities/abilityeditsession.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"

#include <algorithm>

namespace gvt {

namespace {
constexpr int kPageRows = 10;
} // namespace

AbilityEditSession::AbilityEditSession(AbilityDatabase* abilities, Prompter& prompter)
    : m_abilities(abilities), m_prompter(prompter)
{
}

std::optional<std::size_t> AbilityEditSession::shownIndex() const
{
    if (!databaseOpen() || !m_shownRowId)
        return std::nullopt;
    return m_abilities->indexOfRowId(*m_shownRowId);
}

const AbilityRow* AbilityEditSession::shown() const
{
    const auto index = shownIndex();
    return index ? &m_abilities->rows()[*index] : nullptr;
}

// The last scroll value that still fills a page: 37 rows give 27, and ten rows or fewer give 0.
int AbilityEditSession::scrollMaximum() const
{
    return databaseOpen() ? std::max(0, m_abilities->recordCount() - kPageRows) : 0;
}

std::vector<const AbilityRow*> AbilityEditSession::page(int scroll) const
{
    std::vector<const AbilityRow*> rows;
    if (!databaseOpen())
        return rows;
    const auto& all = m_abilities->rows();
    // A row whose number equals the scroll value wins over the row at that position. If neither
    // exists, as with a value past the end, the page stays empty; a negative value counts as
    // position 0.
    auto start = static_cast<std::size_t>(std::max(0, scroll));
    const auto numbered = std::find_if(
        all.begin(), all.end(), [scroll](const AbilityRow& r) { return r.number && *r.number == scroll; });
    if (numbered != all.end())
        start = static_cast<std::size_t>(numbered - all.begin());
    for (std::size_t i = start; i < all.size() && rows.size() < kPageRows; ++i)
        rows.push_back(&all[i]);
    return rows;
}

// Moves the shared current row as well as the one shown. An index past the end leaves nothing
// shown.
void AbilityEditSession::showAt(std::optional<std::size_t> index)
{
    m_shownRowId.reset();
    if (!databaseOpen() || !index)
        return;
    m_abilities->moveTo(*index);
    if (const AbilityRow* row = m_abilities->current())
        m_shownRowId = row->rowId;
}

void AbilityEditSession::showFirst()
{
    showAt(0);
}

bool AbilityEditSession::write(const AbilityEdit& edit)
{
    const AbilityRow* row = shown();
    if (!row)
        return false;
    // Edits go into a copy, so a number that throws while being read leaves both the stored row
    // and the file untouched.
    AbilityRow changed = *row;
    if (edit.number)
        changed.number = leadingInt32(*edit.number);
    if (edit.name)
        changed.name = *edit.name;
    if (edit.description)
        changed.description = *edit.description;
    // The colours are not optional and are therefore read from their texts on each write.
    changed.red = leadingInt32(edit.red);
    changed.green = leadingInt32(edit.green);
    changed.blue = leadingInt32(edit.blue);
    // Nothing changed: the file is left as it is.
    if (changed == *row)
        return true;
    Result<bool> written = m_abilities->update(changed);
    written.outcome.showTo(m_prompter);
    return written.value;
}

// The order matters: the typed values belong to the row still shown, so they are written before
// the move. If writing throws, showAt is not reached and the same ability stays on show.
template <class Move> void AbilityEditSession::navigate(const AbilityEdit& edit, Move move)
{
    if (!databaseOpen())
        return;
    guarded(m_prompter, [&] {
        write(edit);
        showAt(move(shownIndex()));
    });
}

void AbilityEditSession::first(const AbilityEdit& edit)
{
    navigate(edit, [](std::optional<std::size_t>) { return std::optional<std::size_t>(0); });
}

// Stops at the first row, and starts there when nothing is shown.
void AbilityEditSession::previous(const AbilityEdit& edit)
{
    navigate(edit, [](std::optional<std::size_t> at) {
        return std::optional<std::size_t>(at && *at > 0 ? *at - 1 : 0);
    });
}

void AbilityEditSession::next(const AbilityEdit& edit)
{
    const auto count = static_cast<std::size_t>(databaseOpen() ? m_abilities->recordCount() : 0);
    navigate(edit, [count](std::optional<std::size_t> at) {
        // An empty table is handled first, because count - 1 would wrap round. Otherwise the last
        // row holds: with three rows, index 2 gives min(3, 2) = 2.
        if (count == 0)
            return std::optional<std::size_t>();
        return std::optional<std::size_t>(at ? std::min(*at + 1, count - 1) : 0);
    });
}

void AbilityEditSession::last(const AbilityEdit& edit)
{
    const auto count = static_cast<std::size_t>(databaseOpen() ? m_abilities->recordCount() : 0);
    navigate(edit, [count](std::optional<std::size_t>) {
        return count == 0 ? std::optional<std::size_t>() : std::optional<std::size_t>(count - 1);
    });
}

void AbilityEditSession::addNew()
{
    if (!databaseOpen())
        return;
    AbilityRow row;
    row.number = m_abilities->nextNumber();
    row.name = "New Ability";
    row.red = row.green = row.blue = 255;
    row.description = "New ability description here";
    // If the append fails, its reason is shown and the ability on show stays.
    Result<std::optional<std::size_t>> added = m_abilities->append(std::move(row));
    added.outcome.showTo(m_prompter);
    if (added.value)
        showAt(added.value);
}

void AbilityEditSession::removeLast()
{
    if (!databaseOpen() || m_abilities->recordCount() == 0)
        return;
    if (!m_prompter.askYesNo("Are you sure you want to delete the last record?", "CONFIRM"))
        return;
    Result<bool> removed = m_abilities->removeAt(static_cast<std::size_t>(m_abilities->recordCount() - 1));
    removed.outcome.showTo(m_prompter);
    if (!removed.value)
        return;
    // Counted again after the deletion, so count - 1 is the new last row; an emptied table shows
    // nothing.
    const int count = m_abilities->recordCount();
    showAt(count > 0 ? std::optional<std::size_t>(static_cast<std::size_t>(count - 1)) : std::nullopt);
}

} // namespace gvt
