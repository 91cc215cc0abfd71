#include "core/records/shownas.h"

#include "core/base/codecs.h"
#include "core/records/workingrecord.h"

namespace gvt {

namespace {
std::size_t widthOf(const WorkingRecord& record, int field)
{
    return record.layout().fields().at(static_cast<std::size_t>(field)).packing.length;
}
} // namespace

std::string shownValue(const WorkingRecord& record, int field, ShownAs as)
{
    switch (as) {
    case ShownAs::Decimal:
        return std::to_string(record.integer(field));
    case ShownAs::Text:
        return cutAtNul(record.text(field), widthOf(record, field));
    case ShownAs::Unsigned32:
        return std::to_string(static_cast<long long>(u32Read(record.integer(field))));
    }
    return {};
}

void storeTyped(WorkingRecord& record, int field, ShownAs as, std::string_view typed, Prompter& prompter)
{
    switch (as) {
    case ShownAs::Decimal:
        record.setInteger(field, leadingInt32(typed));
        break;
    case ShownAs::Text:
        record.setText(field, editorText(typed, widthOf(record, field)));
        break;
    case ShownAs::Unsigned32:
        record.setInteger(field, u32Store(leadingValue(typed), &prompter));
        break;
    }
}

} // namespace gvt
