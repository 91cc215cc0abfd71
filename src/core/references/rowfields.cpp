/*
 * Turns a stored row into the label a report prints for it, and UTF-8 text into a JSON string
 * literal. Label fields are looked up by name in the reader's layout and read from its current
 * row, so a row must be loaded into the RowReader first.
 */
#include "core/references/rowfields.h"

#include "core/base/charset.h"
#include "core/base/codecs.h"

#include <cstdio>

namespace gvt {

namespace {
// Cuts at the first NUL before dropping trailing spaces, so bytes behind the terminator never
// reach the label.
std::string trimmed(const RowReader& r, const char* field)
{
    std::string s = cutAtNul(r.text(r.layout().at(field)));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return bytesToUtf8(s);
}
} // namespace

std::string recordLabel(FileId id, const RowReader& r)
{
    const RecordLayout& l = r.layout();
    switch (id) {
    case FileId::Room:
        return std::to_string(r.integer(l.at("Map Number"))) + "/" +
               std::to_string(r.integer(l.at("Room Number")));
    case FileId::Textblock: {
        const std::int32_t part = r.integer(l.at("Part"));
        return std::to_string(r.integer(l.at("Number"))) + (part ? " part " + std::to_string(part) : "");
    }
    case FileId::User:
        return trimmed(r, "BBS Name");
    case FileId::Bank:
        return trimmed(r, "BBS Name") + "/" + std::to_string(r.integer(l.at("Shop Number")));
    case FileId::Action:
        return trimmed(r, "Action");
    case FileId::Spell:
    case FileId::Class:
        // RowReader sign-extends two-byte fields; the mask undoes that, so a stored 40000, read as
        // -25536, is labelled 40000.
        return std::to_string(r.integer(l.at("Number")) & 0xFFFF);
    default:
        return std::to_string(r.integer(l.at("Number")));
    }
}

std::string jsonString(const std::string& utf8)
{
    std::string out = "\"";
    for (const char byte : utf8) {
        // Unsigned, because UTF-8 bytes from 0x80 up could otherwise be negative and pass the
        // control character test.
        const auto c = static_cast<unsigned char>(byte);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

} // namespace gvt
