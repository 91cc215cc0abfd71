#pragma once

#include <string>
#include <string_view>

namespace gvt {

class Outcome;
class WorkingRecord;

// How an editor's text box shows a field and how typed text goes back.
// Texts are stored bytes; the window converts them through the code page.
enum class ShownAs {
    // The integer in decimal; typed text goes back as its leading decimal
    // value, which must fit the field (RuntimeError 6 otherwise).
    Decimal,
    // The text up to its first NUL (all of it when it holds none); typed text
    // goes back with trailing spaces removed, one NUL, spaces to the width.
    Text,
    // As Text, but typed trailing spaces stay before the NUL.
    TypedText,
    // The unsigned 32-bit reading; typed text goes back through the
    // unsigned-32 store.
    Unsigned32,
    // The unsigned 16-bit reading; typed text goes back as its leading
    // decimal value (which must fit 32 bits) through the unsigned-16 store.
    Unsigned16,
    // A packed date "MM/DD/YYYY" and a packed time "HH:MM:SS". Typed text
    // that does not parse keeps the stored value; its warning goes to the
    // outcome.
    PackedDate,
    PackedTime,
};

std::string shownValue(const WorkingRecord& record, int field, ShownAs as);
// Stores what was typed; warnings and run-time errors go to `outcome`, for
// the caller to show.
void storeTyped(WorkingRecord& record, int field, ShownAs as, std::string_view typed, Outcome& outcome);

} // namespace gvt
