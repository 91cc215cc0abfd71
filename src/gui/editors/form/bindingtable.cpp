#include "gui/editors/form/bindingtable.h"

#include "core/records/recordlayout.h"
#include "gui/editors/form/checkbinding.h"
#include "gui/editors/form/choicebinding.h"
#include "gui/editors/form/linebinding.h"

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

void BindingTable::store(WorkingRecord& record, Prompter& prompter)
{
    for (auto& b : m_bindings)
        b->store(record, prompter);
}

} // namespace gvt
