/*
 * Sizes a number box from the byte length its field has in the record layout.
 */
#include "gui/editors/mss/numberbox.h"

namespace gvt {

FormField numberBox(RecordKind kind, const QString& caption, const QString& name, const std::string& field)
{
    const RecordLayout& layout = layoutOf(kind);
    const auto width = layout.fields().at(static_cast<std::size_t>(layout.at(field))).packing.length;
    const int limit = width == 1 ? 3 : width == 2 ? 6 : 11;
    // A 4-byte field accepts 11 characters in a box 9 wide.
    return form::number(caption, name, field, limit).width(width == 4 ? 9 : 6);
}

} // namespace gvt
