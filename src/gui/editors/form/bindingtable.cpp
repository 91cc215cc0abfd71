/*
 * Keeps an editor's control bindings in the order they were added and runs showing and storing
 * over them in that order. Field names are turned into layout indexes when a control is bound.
 * Both stores gather their messages in one Outcome, shown after the pass. The layout is held by
 * reference and must outlive the table.
 */
#include "gui/editors/form/bindingtable.h"

#include "core/base/outcome.h"
#include "core/records/recordlayout.h"
#include "core/records/workingrecord.h"
#include "gui/editors/form/checkbinding.h"
#include "gui/editors/form/choicebinding.h"
#include "gui/editors/form/linebinding.h"

#include <algorithm>

namespace gvt {

int BindingTable::fieldIndex(std::string_view field) const
{
    return m_layout.at(field);
}

void BindingTable::line(QLineEdit* box, std::string_view field, ShownAs as)
{
    add(std::make_unique<LineBinding>(box, fieldIndex(field), as));
}

void BindingTable::choice(QComboBox* list, std::string_view field)
{
    add(std::make_unique<ChoiceBinding>(list, fieldIndex(field)));
}

void BindingTable::check(QCheckBox* box, std::string_view field)
{
    add(std::make_unique<CheckBinding>(box, fieldIndex(field)));
}

void BindingTable::add(std::unique_ptr<ControlBinding> binding)
{
    m_bindings.push_back(std::move(binding));
}

void BindingTable::show(const WorkingRecord& record)
{
    for (auto& b : m_bindings)
        b->show(record);
}

// Copies raw bytes, so values go across without conversion. Both records must follow this table's
// layout: a field at offset 12 with length 4 copies bytes 12 to 15 to the same place.
void BindingTable::copySavedFields(const WorkingRecord& from, WorkingRecord& to) const
{
    for (const auto& b : m_bindings)
        for (int field : b->savedFields()) {
            const FieldDef& f = m_layout.fields()[static_cast<std::size_t>(field)];
            std::copy_n(from.bytes().begin() + static_cast<std::ptrdiff_t>(f.offset), f.packing.length,
                        to.bytes().begin() + static_cast<std::ptrdiff_t>(f.offset));
        }
}

namespace {
// Runs `step` on every binding, then shows what they found; a run-time error
// leaves after what was found before it is shown, as the person would have
// seen it in that order.
template <class Step>
void storeEach(std::vector<std::unique_ptr<ControlBinding>>& bindings, Prompter& prompter, Step step)
{
    Outcome found;
    try {
        for (auto& b : bindings)
            step(*b, found);
    } catch (...) {
        found.showTo(prompter);
        // The caller still gets the error. Bindings ahead of the failing one have already run, and
        // what they wrote to the record is not undone here.
        throw;
    }
    found.showTo(prompter);
}
} // namespace

void BindingTable::store(WorkingRecord& record, Prompter& prompter)
{
    storeEach(m_bindings, prompter, [&](ControlBinding& b, Outcome& found) { b.store(record, found); });
}

void BindingTable::storeShown(WorkingRecord& record, Prompter& prompter)
{
    storeEach(m_bindings, prompter, [&](ControlBinding& b, Outcome& found) { b.storeShown(record, found); });
}

} // namespace gvt
