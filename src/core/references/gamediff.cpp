/*
 * Compares the rows of two games and renders the differences as text lines or JSON. diffWorlds
 * collects the class and race names of each side, then has compare pair the rows of each requested
 * kind by a sortable form of their key. A key found on one side only gives an added or removed
 * record; a pair whose bytes differ is broken down into named fields and runs of bytes outside
 * them. Values become text during the comparison, so diffText and diffJson need nothing but the
 * finished GameDiff.
 */
#include "core/references/gamediff.h"

#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/game/gamefilekeys.h"
#include "core/records/classchoices.h"
#include "core/records/itemchoices.h"
#include "core/records/monsterchoices.h"
#include "core/records/recordkinds.h"
#include "core/records/shopchoices.h"
#include "core/records/spellchoices.h"
#include "core/references/referencecheck.h"
#include "core/references/rowfields.h"
#include "core/rooms/roomrecord.h"
#include "core/storage/keydefinition.h"

#include <algorithm>
#include <map>
#include <span>

namespace gvt {

namespace {

using Names = std::span<const char* const>;

// The choice list a field's number is shown through, by kind and field name
// (an array's elements by their base name).
Names choicesOf(RecordKind kind, const std::string& field)
{
    // Trailing digits and spaces are cut, so "Attack Type 3" becomes "Attack Type". For a name of
    // nothing but digits and spaces the search gives npos, and npos + 1 wraps to 0, which leaves
    // an empty base.
    const std::string base = field.substr(0, field.find_last_not_of("0123456789 ") + 1);
    static const auto& exitTypes = roomrecord::exitTypeNames();
    static const auto& roomTypes = roomrecord::roomTypeNames();
    switch (kind) {
    case RecordKind::Item:
        if (field == "Type")
            return itemchoices::types();
        if (field == "Worn On")
            return itemchoices::wornOn();
        if (field == "Armour")
            return itemchoices::armour();
        if (field == "Weapon")
            return itemchoices::weapon();
        if (field == "Cost Type")
            return itemchoices::costType();
        break;
    case RecordKind::Monster:
        if (field == "Group")
            return monsterchoices::groups();
        if (field == "Type")
            return monsterchoices::types();
        if (field == "Alignment")
            return monsterchoices::alignments();
        if (field == "Gender")
            return monsterchoices::genders();
        if (base == "Attack Type")
            return monsterchoices::attackTypes();
        break;
    case RecordKind::Spell:
        if (field == "Spell Type")
            return spellchoices::spellTypes();
        if (field == "Target")
            return spellchoices::targets();
        if (field == "Attack Type")
            return spellchoices::attackTypes();
        if (field == "Resist Ability")
            return spellchoices::resistAbilities();
        if (field == "Type of Resists")
            return spellchoices::typesOfResists();
        if (field == "Magery A")
            return spellchoices::magery();
        if (field == "MSG Style")
            return spellchoices::msgStyles();
        break;
    case RecordKind::Shop:
        if (field == "Type")
            return shopchoices::types();
        break;
    case RecordKind::Class:
        if (field == "Magic Type")
            return classchoices::magicType();
        if (field == "Weapon")
            return classchoices::weapon();
        if (field == "Armour")
            return classchoices::armour();
        break;
    case RecordKind::Room:
        // The exact name has to be tested before the base: the room's own "Type" and an exit's
        // "Type 0" both have the base "Type", but they use different lists.
        if (field == "Type")
            return roomTypes;
        if (base == "Type")
            return exitTypes;
        break;
    default:
        break;
    }
    // An empty list fails the range test in shown, so the field is written without a choice name.
    return {};
}

// Class and race names of one side, for the fields that choose one.
struct SideNames {
    // Keyed by record number: classes as 0 to 65535, races as read. Lookups in shown have to
    // follow the same rule.
    std::map<std::int64_t, std::string> classes, races;

    explicit SideNames(const WorldRows& world)
    {
        auto load = [&](FileId id, std::map<std::int64_t, std::string>& out, bool unsigned16) {
            const FileRows& rows = world.of(id);
            RowReader r(fileDef(id).record);
            const int number = r.layout().at("Number"), name = r.layout().at("Name");
            for (std::size_t i = 0; i < rows.count(); ++i) {
                r.load(rows.row(i));
                std::string s = cutAtNul(r.text(name));
                // Trailing spaces are dropped so that a padded name does not carry its padding
                // into the parentheses.
                while (!s.empty() && s.back() == ' ')
                    s.pop_back();
                // A class number that reads as -1 is filed under 65535. If a number occurs twice,
                // the name of the later row stays.
                out[unsigned16 ? r.integer(number) & 0xFFFF : r.integer(number)] = bytesToUtf8(s);
            }
        };
        load(FileId::Class, classes, true);
        load(FileId::Race, races, false);
    }
};

std::string quoted(const std::string& bytes)
{
    // Because the text is cut at its first NUL, two fields that differ only behind it come out
    // equal; compare has a branch of its own for that case.
    std::string s = bytesToUtf8(cutAtNul(bytes));
    return "\"" + s + "\"";
}

// Tries the forms in order: a quoted text, a number with its choice name, a number with its class
// or race name, the bare number. A value of 2 takes the third name of its list, while a negative
// value or one past the end of the list falls through to the later forms. The names passed in must
// come from the same side as the row in r.
std::string shown(RecordKind kind, const RowReader& r, int field, const SideNames& names)
{
    const FieldDef& def = r.layout().fields()[static_cast<std::size_t>(field)];
    if (def.packing.kind == FieldKind::Text)
        return quoted(r.text(field));
    const std::int32_t value = r.integer(field);
    std::string out = std::to_string(value);
    const Names list = choicesOf(kind, def.name);
    if (value >= 0 && static_cast<std::size_t>(value) < list.size())
        return out + " (" + list[static_cast<std::size_t>(value)] + ")";
    if (const auto target = referenceTargetOf(kind, def.name);
        target && (*target == RefTarget::Class || *target == RefTarget::Race) && value != 0) {
        const auto& map = *target == RefTarget::Class ? names.classes : names.races;
        // The mask matches how SideNames files class numbers: a field that reads as -5 looks up
        // 65531. Race numbers were filed unmasked and are looked up that way.
        const std::int64_t n = *target == RefTarget::Class ? (value & 0xFFFF) : value;
        if (const auto it = map.find(n); it != map.end())
            return out + " (" + it->second + ")";
    }
    return out;
}

// A byte string that sorts as the key orders: integers by value, texts by
// their bytes.
std::string sortKey(FileId id, std::span<const std::uint8_t> row)
{
    std::string out;
    // Segments are joined in key order, so a later one decides only when all earlier ones are
    // equal.
    for (const KeySegment& s : gameFileKey(id)) {
        std::string part(static_cast<std::size_t>(s.length), '\0');
        for (int i = 0; i < s.length; ++i) {
            const auto at = static_cast<std::size_t>(s.offset + i);
            // Bytes past the end of a short row count as NUL, which keeps each part at its full
            // segment length and the parts behind it in line.
            part[static_cast<std::size_t>(i)] = at < row.size() ? static_cast<char>(row[at]) : '\0';
        }
        if (s.dataType == keytype::String || s.dataType == keytype::Zstring ||
            s.dataType == keytype::Lstring) {
            out += part;
            continue;
        }
        std::reverse(part.begin(), part.end()); // little-endian to most significant first
        // Flipping the sign bit puts negative numbers before positive ones when the bytes are
        // compared as unsigned, as std::string does. In two bytes, -1 goes from FF FF to 7F FF and
        // 1 goes from 00 01 to 80 01.
        if (s.dataType != keytype::UnsignedBinary && s.dataType != keytype::Unsigned && !part.empty())
            part[0] = static_cast<char>(part[0] ^ 0x80);
        out += part;
    }
    return out;
}

std::string nameOf(FileId id, const RowReader& r)
{
    // A kind without a "Name" field gives an empty string, which both output functions leave out.
    // A name that is merely blank still comes back as a pair of quotation marks.
    const int name = r.layout().indexOf("Name");
    if (name < 0 || id == FileId::Room)
        return name < 0 ? std::string() : quoted(r.text(name));
    return quoted(r.text(name));
}

// Appends the differences of one kind to out. The sorted map both pairs the rows and sets the
// order of the result, so the order of the rows in either file has no influence on it.
void compare(FileId id, const FileRows& before, const FileRows& after, const SideNames& namesA,
             const SideNames& namesB, std::vector<RecordDiff>& out)
{
    const RecordKind kind = fileDef(id).record;
    // A position of -1 marks the side that lacks the key; at least one of the two is set in every
    // entry. When a key occurs twice on one side, the later row replaces the earlier.
    std::map<std::string, std::pair<long, long>> byKey; // key -> rows before, after
    for (std::size_t i = 0; i < before.count(); ++i)
        byKey.try_emplace(sortKey(id, before.row(i)), -1, -1).first->second.first = static_cast<long>(i);
    // try_emplace leaves an entry made by the first loop as it is, so this loop only fills in the
    // second half of the pair.
    for (std::size_t i = 0; i < after.count(); ++i)
        byKey.try_emplace(sortKey(id, after.row(i)), -1, -1).first->second.second = static_cast<long>(i);
    RowReader a(kind), b(kind);
    const auto& fields = a.layout().fields();
    for (const auto& [key, rows] : byKey) {
        (void)key;
        RecordDiff d;
        d.file = id;
        if (rows.second < 0 || rows.first < 0) {
            const bool added = rows.first < 0;
            const FileRows& side = added ? after : before;
            RowReader& r = added ? b : a;
            r.load(side.row(static_cast<std::size_t>(added ? rows.second : rows.first)));
            d.change = added ? RecordDiff::Change::Added : RecordDiff::Change::Removed;
            d.record = recordLabel(id, r);
            d.name = nameOf(id, r);
            out.push_back(std::move(d));
            continue;
        }
        const auto rowA = before.row(static_cast<std::size_t>(rows.first));
        const auto rowB = after.row(static_cast<std::size_t>(rows.second));
        // Equal rows are passed over before any field is decoded or label built.
        if (rowA.size() == rowB.size() && std::equal(rowA.begin(), rowA.end(), rowB.begin()))
            continue;
        a.load(rowA);
        b.load(rowB);
        // The change keeps its default, Changed, and the name stays empty: a renamed record shows
        // up through its "Name" field instead.
        d.record = recordLabel(id, a);
        // Runs of changed bytes outside every named field, the row's tail
        // past the layout included.
        std::size_t runStart = 0;
        bool inRun = false;
        const std::size_t length = std::max(rowA.size(), rowB.size());
        // A byte past the end of a row reads as -1, which no stored byte can equal, so the extra
        // tail of a longer row counts as changed.
        auto byteAt = [](std::span<const std::uint8_t> row, std::size_t i) -> int {
            return i < row.size() ? row[i] : -1;
        };
        // Bytes of a field without a name stay unmarked and are reported as raw runs, like bytes
        // that belong to no field.
        std::vector<bool> named(length, false);
        for (const FieldDef& f : fields)
            if (!f.name.empty())
                for (std::size_t i = f.offset; i < f.offset + f.packing.length && i < length; ++i)
                    named[i] = true;
        std::vector<FieldChange> unnamed;
        // Takes one step past the last byte, where changed is false, so that a run reaching the
        // end of the row is closed as well. Changed bytes 5, 6 and 9 give the runs 5-6 and 9-9.
        for (std::size_t i = 0; i <= length; ++i) {
            const bool changed = i < length && !named[i] && byteAt(rowA, i) != byteAt(rowB, i);
            if (changed && !inRun) {
                runStart = i;
                inRun = true;
            } else if (!changed && inRun) {
                inRun = false;
                std::string was, now;
                // Room for two hex digits and the NUL; a byte is at most FF.
                char hex[4];
                for (std::size_t k = runStart; k < i; ++k) {
                    for (auto [row, text] : {std::pair{rowA, &was}, std::pair{rowB, &now}}) {
                        const int v = byteAt(row, k);
                        // A side whose row ends before this byte adds nothing, and a side without
                        // a single byte in the run is shown as "none".
                        if (v < 0)
                            continue;
                        std::snprintf(hex, sizeof hex, "%02X", v);
                        *text += (text->empty() ? "" : " ") + std::string(hex);
                    }
                }
                unnamed.push_back({"bytes " + std::to_string(runStart) + "-" + std::to_string(i - 1) +
                                       " (outside any named field)",
                                   was.empty() ? "none" : was, now.empty() ? "none" : now});
            }
        }
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (fields[f].name.empty())
                continue;
            const std::size_t from = fields[f].offset, to = from + fields[f].packing.length;
            bool same = true;
            // Stored bytes are compared, not the shown texts, so a difference that the text would
            // hide is still found.
            for (std::size_t i = from; i < to && same; ++i)
                same = byteAt(rowA, i) == byteAt(rowB, i);
            if (same)
                continue;
            // Each side uses its own class and race names, since one number may be named
            // differently in the two games.
            std::string was = shown(kind, a, static_cast<int>(f), namesA);
            std::string now = shown(kind, b, static_cast<int>(f), namesB);
            // This test has to come before the one for equal texts: it replaces both values, so
            // the entry tells that the field changed but nothing of its content.
            if (isSecretField(kind, fields[f].name)) {
                was = "(not shown)";
                now = "(changed, not shown)";
            } else if (was == now) {
                // Bytes after a text's terminator: same text, other bytes.
                was += " (other bytes after the text)";
                now += " (other bytes after the text)";
                was = "stored bytes differ: " + was;
                now = "stored bytes differ: " + now;
            }
            d.fields.push_back({fields[f].name, std::move(was), std::move(now)});
        }
        // Runs follow the named fields. Each differing byte lies either in a named field or in a
        // run, so a changed record has at least one entry and diffText at least one line for it.
        d.fields.insert(d.fields.end(), unnamed.begin(), unnamed.end());
        out.push_back(std::move(d));
    }
}

const char* changeWord(RecordDiff::Change c)
{
    return c == RecordDiff::Change::Added     ? "added"
           : c == RecordDiff::Change::Removed ? "removed"
                                              : "changed";
}

} // namespace

GameDiff diffWorlds(const WorldRows& before, const WorldRows& after, const std::vector<FileId>& kinds)
{
    GameDiff diff;
    // The names are loaded even when kinds leaves out the class and race files, because fields of
    // other kinds show them.
    const SideNames namesA(before), namesB(after);
    // Walking kindOrder instead of kinds makes the result independent of the caller's order, and a
    // kind listed twice is compared once.
    for (FileId id : kindOrder())
        if (std::find(kinds.begin(), kinds.end(), id) != kinds.end())
            compare(id, before.of(id), after.of(id), namesA, namesB, diff.records);
    return diff;
}

std::string diffText(const GameDiff& diff)
{
    // Two equal games give an empty string, without a line to say so.
    std::string out;
    for (const RecordDiff& d : diff.records) {
        const std::string head = std::string(fileWord(d.file)) + " " + d.record;
        if (d.change != RecordDiff::Change::Changed) {
            out += head + ": " + changeWord(d.change) + (d.name.empty() ? "" : " " + d.name) + "\n";
            continue;
        }
        // A changed record has no line of its own; its label is repeated before each field, so
        // every line can be read or searched alone.
        for (const FieldChange& f : d.fields)
            out += head + " " + f.field + ": " + f.before + " -> " + f.after + "\n";
    }
    return out;
}

std::string diffJson(const GameDiff& diff)
{
    std::string out = "[";
    for (std::size_t i = 0; i < diff.records.size(); ++i) {
        const RecordDiff& d = diff.records[i];
        out += i ? ",\n  {" : "\n  {";
        out += "\"kind\": " + jsonString(fileWord(d.file)) + ", \"record\": " + jsonString(d.record) +
               ", \"change\": " + jsonString(changeWord(d.change));
        // The name is left out when empty, whereas "fields" is present in each object and is an
        // empty array for added and removed records.
        if (!d.name.empty())
            out += ", \"name\": " + jsonString(d.name);
        out += ", \"fields\": [";
        for (std::size_t k = 0; k < d.fields.size(); ++k)
            out += (k ? ", " : "") + std::string("{\"field\": ") + jsonString(d.fields[k].field) +
                   ", \"before\": " + jsonString(d.fields[k].before) +
                   ", \"after\": " + jsonString(d.fields[k].after) + "}";
        out += "]}";
    }
    // Without records the result is "[]" on one line; otherwise the closing bracket stands on its
    // own line after the last object.
    out += diff.records.empty() ? "]\n" : "\n]\n";
    return out;
}

} // namespace gvt
