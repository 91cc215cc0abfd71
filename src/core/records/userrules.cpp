#include "core/records/userrules.h"

#include "core/base/codecs.h"
#include "core/records/workingrecord.h"

#include <cmath>
#include <cstdio>

namespace gvt {

namespace {
std::string padded(std::string text, std::size_t width)
{
    text += '\0';
    text.resize(width, ' ');
    return text;
}
// The digits of a text whose leading value is a plain whole number (blanks
// between digits count nowhere, as in the leading value); false for a sign,
// a point or an exponent, or fewer than ten digits.
bool wholeDigits(std::string_view text, std::string& digits)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    std::size_t i = 0;
    while (i < text.size() && (blank(text[i]) || (text[i] >= '0' && text[i] <= '9'))) {
        if (!blank(text[i]))
            digits += text[i];
        ++i;
    }
    if (i < text.size() && std::string_view(".eEdD+-").find(text[i]) != std::string_view::npos)
        return false;
    return digits.size() > 9;
}
} // namespace

std::string userNameText(std::string_view typed, std::size_t width)
{
    return padded(removeChar(typed, " "), width);
}

std::string trimmedUserText(std::string_view typed, std::size_t width)
{
    const std::size_t first = typed.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return padded({}, width);
    const std::size_t last = typed.find_last_not_of(' ');
    return padded(std::string(typed.substr(first, last - first + 1)), width);
}

std::string userKey(std::string_view bbsName)
{
    const std::size_t first = bbsName.find_first_not_of(' ');
    const std::string_view name =
        first == std::string_view::npos ? std::string_view{} : bbsName.substr(first);
    if (name.size() > UserKeyLength)
        return {};
    std::string key(name);
    key.resize(UserKeyLength, '\0');
    return key;
}

double experienceValue(ExperienceParts stored)
{
    return u32Read(stored.billions) * 1'000'000'000.0 + u32Read(stored.units);
}

std::string experienceText(ExperienceParts stored)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", experienceValue(stored));
    return text;
}

ExperienceParts splitExperience(std::string_view typed, Outcome* outcome)
{
    const double v = roundHalfEven(leadingValue(typed));
    ExperienceParts parts;
    if (!(v > 1'000'000'000.0)) {
        parts.units = u32Store(v, outcome);
        return parts;
    }
    // A whole number typed in digits splits exactly at its last nine digits,
    // however many digits it has.
    if (std::string digits; wholeDigits(typed, digits)) {
        const std::size_t cut = digits.size() - 9;
        parts.units = u32Store(leadingValue(std::string_view(digits).substr(cut)), outcome);
        parts.billions = u32Store(leadingValue(std::string_view(digits).substr(0, cut)), outcome);
        return parts;
    }
    const double billions = std::floor(v / 1'000'000'000.0);
    // Far beyond 2^53 the subtraction may land just outside 0..999999999.
    const double units = std::fmod(std::fmax(v - billions * 1'000'000'000.0, 0.0), 1'000'000'000.0);
    parts.billions = u32Store(billions, outcome);
    parts.units = u32Store(units, outcome);
    return parts;
}

void setMagicResistance(WorkingRecord& record, std::int64_t value)
{
    // Checked before either is written, so a refused value changes neither.
    const int mr = record.layout().at("MR");
    record.setInteger(mr, value);
    record.setInteger(record.layout().at("MR2"), value);
}

} // namespace gvt
