/*
 * Turns a record's field into the text an editor shows and typed text back into the stored value.
 * Both directions switch on the same ShownAs, so a new way of showing needs a case in each. The
 * layout supplies the field's width, which bounds texts and tells 2-byte packed values from wider
 * ones.
 */
#include "core/records/shownas.h"

#include "core/base/codecs.h"
#include "core/records/workingrecord.h"

namespace gvt {

namespace {
std::size_t widthOf(const WorkingRecord& record, int field)
{
    return record.layout().fields().at(static_cast<std::size_t>(field)).packing.length;
}
// A packed value as its 16 bits read unsigned: 2-byte fields hold the
// upper half of the range as negative numbers.
std::int32_t packedValue(const WorkingRecord& record, int field)
{
    // A 2-byte field holding -1 gives 65535; a wider field passes through unchanged.
    const std::int32_t v = record.integer(field);
    return widthOf(record, field) == 2 ? u16Read(static_cast<std::int16_t>(v)) : v;
}
} // namespace

std::string shownValue(const WorkingRecord& record, int field, ShownAs as)
{
    switch (as) {
    case ShownAs::Decimal:
        return std::to_string(record.integer(field));
    // The two text forms read alike and differ only in storeTyped.
    case ShownAs::Text:
    case ShownAs::TypedText:
        return cutAtNul(record.text(field), widthOf(record, field));
    case ShownAs::Unsigned32:
        // A stored -1 shows as 4294967295, too large for a signed 32-bit integer, hence the wider
        // type.
        return std::to_string(static_cast<long long>(u32Read(record.integer(field))));
    case ShownAs::Unsigned16:
        return std::to_string(u16Read(static_cast<std::int16_t>(record.integer(field))));
    case ShownAs::PackedDate:
        return packedDateRead(packedValue(record, field));
    case ShownAs::PackedTime:
        return packedTimeRead(packedValue(record, field));
    }
    // Reached only when `as` is none of the enumerators.
    return {};
}

void storeTyped(WorkingRecord& record, int field, ShownAs as, std::string_view typed, Outcome& outcome)
{
    switch (as) {
    case ShownAs::Decimal:
        record.setInteger(field, leadingInt32(typed));
        break;
    case ShownAs::Text:
        record.setText(field, editorText(typed, widthOf(record, field)));
        break;
    case ShownAs::TypedText: {
        std::string out(typed);
        out += '\0';
        // Pads or cuts to the exact width: "ab " in 5 bytes becomes a, b, space, NUL, space. Text
        // that fills the width loses its NUL here.
        out.resize(widthOf(record, field), ' ');
        record.setText(field, out);
        break;
    }
    case ShownAs::Unsigned32:
        record.setInteger(field, u32Store(leadingValue(typed), &outcome));
        break;
    case ShownAs::Unsigned16:
        record.setInteger(field, u16Store(leadingInt32(typed)));
        break;
    case ShownAs::PackedDate:
    case ShownAs::PackedTime: {
        // -1 is the mark for text that did not parse. A 2-byte field takes the result through
        // packed16, the counterpart of the unsigned reading in packedValue.
        const std::int32_t packed =
            as == ShownAs::PackedDate ? packedDateStore(typed, &outcome) : packedTimeStore(typed, &outcome);
        // A text that does not parse keeps what is stored, never -1.
        if (packed != -1)
            record.setInteger(field, widthOf(record, field) == 2 ? packed16(packed) : packed);
        break;
    }
    }
}

} // namespace gvt
