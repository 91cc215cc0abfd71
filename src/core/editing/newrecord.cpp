/*
 * Reads the number typed for a new record and sets the fields that record starts with, both
 * depending on the file kind. Monster and shop answers must first pass a strict syntax check; the
 * value itself still comes from leadingInt32, as it does for the other kinds.
 */
#include "core/editing/newrecord.h"

#include "core/base/codecs.h"
#include "core/base/runtimeerror.h"
#include "core/records/workingrecord.h"

#include <cctype>

namespace gvt {

namespace {
// Spaces, an optional sign, digits with at most one decimal point, an
// optional exponent, spaces: a number and nothing else.
bool wholeNumberText(std::string_view s)
{
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i;
        return i - start;
    };
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // an empty answer fail.
    if (mantissa == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        // An exponent mark needs digits after it: "1e3" passes, "1e" and "1e+" do not.
        if (digits() == 0)
            return false;
    }
    while (i < s.size() && s[i] == ' ')
        ++i;
    return i == s.size();
}
} // namespace

std::int32_t insertNumber(FileId file, std::string_view answer)
{
    if ((file == FileId::Monster || file == FileId::Shop) && !wholeNumberText(answer))
        throw RuntimeError(rterr::TypeMismatch);
    if (file == FileId::Class)
        return u16Store(leadingInt32(answer));
    return leadingInt32(answer);
}

void prepareNewRecord(FileId file, WorkingRecord& record)
{
    if (file == FileId::Monster)
        record.setInteger("Active", 0);
}

} // namespace gvt
