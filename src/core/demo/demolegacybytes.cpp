#include "core/demo/demolegacybytes.h"

#include "core/game/gamefilekeys.h"
#include "core/records/recordlayout.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace gvt {

namespace {

// Each file's bytes draw from a stream of their own, apart from the streams
// the generators use, so the plain world stays as it was.
constexpr std::uint64_t StreamBase = 0x4C454741ULL;

// Texts an older, longer value of a field might have held.
constexpr const char* OlderTexts[] = {
    "Longsword of the Northern Watch, forged anew",
    "This area has not been finished yet, check back later!!",
    "A rusty iron key lies here, half buried in the mud of the road",
    "Old Gravedigger Tomas (do not kill, quest giver)",
    "TEST ITEM - DELETE BEFORE THE GAME GOES LIVE",
};

// A piece of a DOS environment block, as found in records written from
// uninitialised memory.
constexpr char DosEnvironment[] = "COMSPEC=C:\\COMMAND.COM\0PATH=C:\\DOS;C:\\WGSERV;C:\\BTRIEVE\0"
                                  "PROMPT=$P$G\0TEMP=C:\\TEMP\0BBSDIR=C:\\WGSERV\0\0";

bool isCheck(std::string_view field)
{
    return field == "Undead" || field == "Gettable" || field == "Not Droppable" || field == "Destroy On Death";
}

void putInteger(std::vector<std::uint8_t>& row, std::size_t at, std::size_t width, std::int64_t value)
{
    for (std::size_t b = 0; b < width && at + b < row.size(); ++b)
        row[at + b] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * b));
}

std::uint16_t packedDate(int year, int month, int day)
{
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

std::uint16_t packedTime(int hours, int minutes, int halfSeconds)
{
    return static_cast<std::uint16_t>((hours << 11) | (minutes << 5) | halfSeconds);
}

} // namespace

std::vector<std::string> demoListedFields(RecordKind kind)
{
    auto indexed = [](std::vector<std::string>& out, const std::string& base, int count) {
        for (int i = 0; i < count; ++i)
            out.push_back(base + " " + std::to_string(i));
    };
    std::vector<std::string> out;
    switch (kind) {
    case RecordKind::Item:
        out = {"Type", "Worn On", "Armour", "Weapon", "Cost Type", "Gettable", "Not Droppable", "Destroy On Death"};
        indexed(out, "Class", 10);
        indexed(out, "Race", 10);
        break;
    case RecordKind::Monster:
        out = {"Group", "Type", "Alignment", "Gender", "Undead"};
        indexed(out, "Attack Type", 5);
        break;
    case RecordKind::Spell:
        out = {"Spell Type", "Target", "Magery A", "Attack Type", "Resist Ability", "Type of Resists", "MSG Style"};
        break;
    case RecordKind::Shop:
        out = {"Type", "Class Limit"};
        break;
    case RecordKind::Class:
        out = {"Magic Type", "Weapon", "Armour"};
        break;
    case RecordKind::Room:
        out = {"Type", "Mon Type"};
        indexed(out, "Type", 10);
        break;
    case RecordKind::User:
        out = {"Race", "Class"};
        break;
    default:
        break;
    }
    return out;
}

std::vector<std::string> demoDateTimeFields(RecordKind kind)
{
    if (kind == RecordKind::Monster)
        return {"Date Killed", "Time Killed"};
    return {};
}

DemoLegacyBytes::DemoLegacyBytes(std::uint32_t seed, FileId file)
    : m_file(file), m_random(seed, StreamBase + static_cast<std::uint64_t>(file))
{
    for (const KeySegment& s : gameFileKey(file)) {
        const auto end = static_cast<std::size_t>(s.offset + s.length);
        if (m_key.size() < end)
            m_key.resize(end, false);
        for (auto b = static_cast<std::size_t>(s.offset); b < end; ++b)
            m_key[b] = true;
    }
}

void DemoLegacyBytes::apply(std::vector<std::uint8_t>& row)
{
    const RecordKind kind = fileDef(m_file).record;
    const RecordLayout& layout = layoutOf(kind);
    const long long index = m_row++;
    DemoRandom& r = m_random;
    auto free = [&](std::size_t at) { return at < row.size() && (at >= m_key.size() || !m_key[at]); };
    auto put = [&](std::size_t at, std::uint8_t b) {
        if (free(at))
            row[at] = b;
    };

    // The bytes after each text's terminator, and the areas no field names.
    bool environmentWritten = false;
    for (const FieldDef& f : layout.fields()) {
        const std::size_t begin = f.offset, end = std::min(row.size(), f.offset + f.packing.length);
        if (begin >= end)
            continue;
        if (f.name.empty()) {
            if (f.packing.kind == FieldKind::Text && end - begin >= 40 && !environmentWritten &&
                (index == 0 || r.chance(3))) {
                // Leftovers of the writer's memory: a DOS environment block.
                const std::size_t skip = static_cast<std::size_t>(r.range(0, 20));
                for (std::size_t at = begin; at < end; ++at)
                    put(at, static_cast<std::uint8_t>(DosEnvironment[(skip + at - begin) % (sizeof DosEnvironment - 1)]));
                environmentWritten = true;
            } else if (r.chance(60)) {
                for (std::size_t at = begin; at < end; ++at)
                    put(at, static_cast<std::uint8_t>(r.range(0, 255)));
            }
            continue;
        }
        if (f.packing.kind != FieldKind::Text)
            continue;
        const bool raised = kind == RecordKind::Textblock && f.name == "Data";
        std::size_t nul = begin;
        while (nul < end && row[nul] != 0)
            ++nul;
        if (nul >= end || !free(nul))
            continue;
        // A textblock's text ends at a stored 32 (its raised NUL); the
        // zero bytes the generator writes after it count for nothing.
        if (raised) {
            if (r.chance(50))
                continue;
            put(nul, 32);
        }
        std::size_t from = nul + 1;
        switch (r.range(raised ? 2 : 0, 4)) {
        case 0: // NUL padding
            for (std::size_t at = from; at < end; ++at)
                put(at, 0);
            break;
        case 1: // space padding, as this editor's saves leave it
            for (std::size_t at = from; at < end; ++at)
                put(at, ' ');
            break;
        case 2: { // what is left of an older, longer text
            const std::string_view older = r.pick(OlderTexts);
            const std::size_t stop = from + static_cast<std::size_t>(r.range(1, 40));
            std::size_t at = from;
            for (; at < end && at < stop; ++at)
                put(at, static_cast<std::uint8_t>(older[(at - begin) % older.size()]));
            for (bool first = true; at < end; ++at, first = false)
                put(at, first ? 0 : static_cast<std::uint8_t>(r.chance(80) ? 0 : ' '));
            break;
        }
        case 3: // uninitialised memory
            for (std::size_t at = from; at < end; ++at)
                put(at, static_cast<std::uint8_t>(r.range(0, 255)));
            break;
        default: // as the generator wrote it
            break;
        }
    }

    // Values no list names: each listed field gets one in the row of its own
    // position (so every field has one), and others by chance.
    const std::vector<std::string> listed = demoListedFields(kind);
    for (std::size_t j = 0; j < listed.size(); ++j) {
        if (index != static_cast<long long>(j) && !r.chance(6))
            continue;
        const FieldDef& f = layout.fields()[static_cast<std::size_t>(layout.at(listed[j]))];
        const std::size_t width = f.packing.length;
        std::int64_t value = 0;
        if (listed[j] == "MSG Style" && r.chance(50))
            value = '1' + r.range(0, 2); // a style kept as a character
        else if (isCheck(listed[j]))
            value = width == 1 ? r.range(2, 255) : r.range(2, 300);
        else if (width == 1)
            value = r.range(200, 255);
        else
            value = r.chance(20) ? -1 : r.range(100, 999);
        if (free(f.offset))
            putInteger(row, f.offset, width, value);
    }

    // Dates and times whose parts do not fit.
    const std::vector<std::string> dated = demoDateTimeFields(kind);
    for (std::size_t j = 0; j < dated.size(); ++j) {
        const long long forced = static_cast<long long>(listed.size() + 4 * j);
        const bool force = index >= forced && index < forced + 4;
        if (!force && !r.chance(8))
            continue;
        const int variant = force ? static_cast<int>(index - forced) : r.range(0, 3);
        const FieldDef& f = layout.fields()[static_cast<std::size_t>(layout.at(dated[j]))];
        const bool date = dated[j].find("Date") != std::string::npos;
        std::uint16_t value = 0;
        if (date) {
            static constexpr int Parts[4][3] = {{1996, 0, 12}, {1997, 13, 3}, {1994, 4, 0}, {2001, 15, 31}};
            value = packedDate(Parts[variant][0], Parts[variant][1], Parts[variant][2]);
        } else {
            // Seconds 60 and 62 (halves 30 and 31), hour 25, minute 61.
            static constexpr int Parts[4][3] = {{13, 5, 30}, {2, 44, 31}, {25, 10, 4}, {7, 61, 12}};
            value = packedTime(Parts[variant][0], Parts[variant][1], Parts[variant][2]);
        }
        if (free(f.offset))
            putInteger(row, f.offset, 2, value);
    }
}

} // namespace gvt
