/*
 * Finds references to records that do not exist, textblock links that run in a circle, exits
 * without a way back and rooms that no other room of their map leads to. buildIndex first gathers
 * the numbers of all possible targets; Checker then goes through the files in kindOrder and looks
 * references up in that index. Exits and textblock links get passes of their own, because they
 * depend on other rows of the same file. The problems end up in one list, which problemLine and
 * problemsJson turn into text.
 */
#include "core/references/referencecheck.h"

#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/records/recordkinds.h"
#include "core/references/rowfields.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace gvt {

namespace {

// An exit of this type takes its destination map from its "Para1" field; other exits stay on the
// map of their room.
constexpr int kMapChange = 8;
constexpr int kTrap = 9;

// Packs map and room into one number, the map in the upper 32 bits: 1/5 becomes 4294967301. The
// mask keeps the sign bits of a negative room number out of the map half.
std::int64_t roomKey(std::int64_t map, std::int64_t room)
{
    return (map << 32) ^ (room & 0xFFFFFFFF);
}

// The numbers of the records of each target kind.
struct Index {
    // One set per target, indexed by the value of RefTarget. Rooms are held as roomKey values,
    // spells and classes as 0 to 65535; a lookup has to bring its number into the same form first.
    std::array<std::unordered_set<std::int64_t>, RefTargetCount> numbers;
    // While this is false, checkFile skips ability references instead of reporting each of them as
    // missing.
    bool abilitiesKnown = false;
    // Part 0 of each textblock: its LinkTo.
    std::map<std::int64_t, std::int64_t> textLinks;

    bool has(RefTarget t, std::int64_t n) const { return numbers[static_cast<std::size_t>(t)].contains(n); }
};

// Spell and class numbers are unsigned 16-bit; a 2-byte field that names
// one holds the same bits.
std::int64_t normalised(RefTarget target, const FieldDef& def, std::int64_t value)
{
    // A 2-byte field that reads as -1536 is looked up as 64000, the form in the index. Wider
    // fields are left alone, so 70000 is not mistaken for 4464.
    if ((target == RefTarget::Spell || target == RefTarget::Class) && def.packing.length == 2)
        return value & 0xFFFF;
    return value;
}

// Covers all target kinds, whatever kinds the options select, since a selected file may refer to
// one that is not. It has to be complete before the first check, because references also point to
// files later in the order.
Index buildIndex(const WorldRows& world)
{
    Index ix;
    auto numbered = [&](FileId id, RefTarget target, bool unsigned16) {
        const FileRows& rows = world.of(id);
        RowReader r(fileDef(id).record);
        auto& set = ix.numbers[static_cast<std::size_t>(target)];
        set.reserve(rows.count());
        for (std::size_t i = 0; i < rows.count(); ++i) {
            r.load(rows.row(i));
            const std::int64_t n = r.integer(r.layout().at("Number"));
            set.insert(unsigned16 ? (n & 0xFFFF) : n);
        }
    };
    numbered(FileId::Item, RefTarget::Item, false);
    numbered(FileId::Monster, RefTarget::Monster, false);
    numbered(FileId::Spell, RefTarget::Spell, true);
    numbered(FileId::Shop, RefTarget::Shop, false);
    numbered(FileId::Message, RefTarget::Message, false);
    numbered(FileId::Class, RefTarget::Class, true);
    numbered(FileId::Race, RefTarget::Race, false);
    {
        const FileRows& rows = world.of(FileId::Room);
        RowReader r(RecordKind::Room);
        const int map = r.layout().at("Map Number"), room = r.layout().at("Room Number");
        auto& set = ix.numbers[static_cast<std::size_t>(RefTarget::Room)];
        set.reserve(rows.count());
        for (std::size_t i = 0; i < rows.count(); ++i) {
            r.load(rows.row(i));
            // A room number is unique only within its map, so both numbers go into the key.
            set.insert(roomKey(r.integer(map), r.integer(room)));
        }
    }
    {
        const FileRows& rows = world.of(FileId::Textblock);
        RowReader r(RecordKind::Textblock);
        const int part = r.layout().at("Part"), number = r.layout().at("Number"),
                  link = r.layout().at("LinkTo");
        for (std::size_t i = 0; i < rows.count(); ++i) {
            r.load(rows.row(i));
            // A textblock can take several rows. Only part 0 makes it count as a target and
            // supplies its link; a number with later parts alone is treated as missing.
            if (r.integer(part) != 0)
                continue;
            ix.numbers[static_cast<std::size_t>(RefTarget::Textblock)].insert(r.integer(number));
            ix.textLinks[r.integer(number)] = r.integer(link);
        }
    }
    if (world.abilities) {
        // A list that is given but empty still counts as known, and ability references are then
        // looked up and not found.
        ix.abilitiesKnown = true;
        for (std::int64_t n : *world.abilities)
            ix.numbers[static_cast<std::size_t>(RefTarget::Ability)].insert(n);
    }
    return ix;
}

// Where a record stands, for opening it, and how a report names it.
void identify(FileId id, const RowReader& r, ReferenceProblem& p)
{
    const RecordLayout& l = r.layout();
    p.record = recordLabel(id, r);
    if (id == FileId::Room) {
        p.map = r.integer(l.at("Map Number"));
        p.number = r.integer(l.at("Room Number"));
    } else if (const int number = l.indexOf("Number"); number >= 0) {
        // A kind that has no "Number" field keeps the default number and is identified by its
        // record label alone.
        p.number = r.integer(number);
        if (id == FileId::Spell || id == FileId::Class)
            p.number &= 0xFFFF;
    }
}

std::string targetText(RefTarget t, std::int64_t value, std::int64_t map)
{
    // The map matters only for a room, as in "room 1/5"; for other targets the callers pass 0.
    if (t == RefTarget::Room)
        return std::string("room ") + std::to_string(map) + "/" + std::to_string(value);
    return std::string(refTargetWord(t)) + " " + std::to_string(value);
}

// Runs the checks over one world and collects what they find. It holds references to the world and
// the options, so both must outlive it. run moves the collected list out, so a Checker serves for
// one run.
class Checker {
  public:
    Checker(const WorldRows& world, const ReferenceCheckOptions& options)
        : m_world(world), m_options(options), m_index(buildIndex(world))
    {
    }

    std::vector<ReferenceProblem> run()
    {
        for (FileId id : kindOrder()) {
            // An empty list of kinds selects all of them.
            if (!m_options.kinds.empty() &&
                std::find(m_options.kinds.begin(), m_options.kinds.end(), id) == m_options.kinds.end())
                continue;
            const std::size_t first = m_out.size();
            checkFile(id);
            if (id == FileId::Room)
                checkExits();
            if (id == FileId::Textblock && m_options.on(RefCheck::TextblockCycle))
                checkCycles();
            // Sorts only the problems of this file, so the files stay in kindOrder. It is needed
            // because each pass appends in its own order: a missing exit of the first room is
            // found after the other missing references of the last room. Problems with the same
            // row and field keep the order in which they were found.
            std::stable_sort(m_out.begin() + static_cast<std::ptrdiff_t>(first), m_out.end(),
                             [](const ReferenceProblem& a, const ReferenceProblem& b) {
                                 return a.row != b.row ? a.row < b.row : a.fieldIndex < b.fieldIndex;
                             });
        }
        return std::move(m_out);
    }

  private:
    // r must already hold the given row, as the label and numbers are read from it. The returned
    // reference points into m_out and is good only until the next add, which may move the
    // elements; callers fill in target and problem right away.
    ReferenceProblem& add(FileId id, const RowReader& r, std::size_t row, int field, RefCheck check)
    {
        ReferenceProblem p;
        p.file = id;
        identify(id, r, p);
        p.row = row;
        p.fieldIndex = field;
        p.field = r.layout().fields()[static_cast<std::size_t>(field)].name;
        p.check = check;
        p.severity = severityOf(check);
        m_out.push_back(std::move(p));
        return m_out.back();
    }

    void checkFile(FileId id)
    {
        const RecordKind kind = fileDef(id).record;
        const auto& refs = referenceFields(kind);
        if (refs.empty() || !m_options.on(RefCheck::Missing))
            return;
        const FileRows& rows = m_world.of(id);
        RowReader r(kind);
        const auto& fields = r.layout().fields();
        const int ownMap = r.layout().indexOf("Map Number");
        for (std::size_t i = 0; i < rows.count(); ++i) {
            r.load(rows.row(i));
            for (const ReferenceField& ref : refs) {
                if (ref.exitDirection >= 0)
                    continue; // exits are checked with their types, below
                // Some fields are references only while another field holds a certain value; a
                // negative index means there is no such condition.
                if (ref.when >= 0 && r.integer(ref.when) != ref.whenValue)
                    continue;
                if (ref.target == RefTarget::Ability && !m_index.abilitiesKnown)
                    continue;
                const FieldDef& def = fields[static_cast<std::size_t>(ref.field)];
                std::int64_t value = r.integer(ref.field);
                // With lowByte, a stored 0x0205 refers to number 5; the upper bits are no part of
                // the reference.
                if (ref.lowByte)
                    value &= 0xFF;
                value = normalised(ref.target, def, value);
                // Zero is tested after the masks, so 0x0300 in a low-byte field also counts as
                // none. Where zero is not marked as none, it is looked up like any other number.
                if (value == 0 && ref.zeroIsNone)
                    continue;
                std::int64_t map = 0;
                bool found = false;
                if (ref.target == RefTarget::Room) {
                    // Without a map field of its own, the reference is taken to stay on the
                    // record's map. A kind that has no "Map Number" must therefore name a map
                    // field for its room references.
                    map = r.integer(ref.mapField >= 0 ? ref.mapField : ownMap);
                    found = m_index.has(RefTarget::Room, roomKey(map, value));
                } else {
                    found = m_index.has(ref.target, value);
                }
                if (found)
                    continue;
                ReferenceProblem& p = add(id, r, i, ref.field, RefCheck::Missing);
                p.target = targetText(ref.target, value, map);
                p.problem = std::string("no such ") + refTargetWord(ref.target);
            }
        }
    }

    // An exit whose destination exists, kept from the first pass for the one-way test, with the
    // row and field to report it at.
    struct Exit {
        std::size_t row;
        int field;
        std::int64_t map, room; // where it leads
        int type;
    };

    // The first pass reads every room, reports exits to missing rooms and notes who leads where.
    // The one-way and unreachable tests can only follow it, because the exit that settles them may
    // stand in a room further down the file.
    void checkExits()
    {
        const bool missing = m_options.on(RefCheck::Missing);
        const bool oneWay = m_options.on(RefCheck::OneWayExit);
        const bool unreachable = m_options.on(RefCheck::UnreachableRoom);
        if (!missing && !oneWay && !unreachable)
            return;
        const FileRows& rows = m_world.of(FileId::Room);
        RowReader r(RecordKind::Room);
        const RecordLayout& l = r.layout();
        std::array<int, 10> exitField{}, typeField{}, para1Field{};
        // The field indexes for the ten directions are looked up by name once, not again for every
        // room.
        for (int d = 0; d < 10; ++d) {
            exitField[static_cast<std::size_t>(d)] = l.at("Exit " + std::to_string(d));
            typeField[static_cast<std::size_t>(d)] = l.at("Type " + std::to_string(d));
            para1Field[static_cast<std::size_t>(d)] = l.at("Para1 " + std::to_string(d));
        }
        const int mapField = l.at("Map Number"), roomField = l.at("Room Number");

        // Every room's way out, and who leads into each room from its own map.
        std::vector<Exit> exits;
        std::unordered_map<std::int64_t, std::vector<std::int64_t>> leadsTo; // room -> rooms its exits reach
        std::unordered_set<std::int64_t> reached; // rooms some other room of their map leads to
        std::unordered_map<std::int64_t, int> roomsOnMap;
        for (std::size_t i = 0; i < rows.count(); ++i) {
            r.load(rows.row(i));
            const std::int64_t map = r.integer(mapField), room = r.integer(roomField);
            ++roomsOnMap[map];
            auto& out = leadsTo[roomKey(map, room)];
            for (std::size_t d = 0; d < 10; ++d) {
                const std::int64_t to = r.integer(exitField[d]);
                if (to == 0)
                    continue;
                const int type = r.integer(typeField[d]);
                // With type 8 and a "Para1" of 4, an exit to room 12 of map 1 leads to 4/12; with
                // any other type it leads to 1/12.
                const std::int64_t toMap = type == kMapChange ? r.integer(para1Field[d]) : map;
                const bool exists = m_index.has(RefTarget::Room, roomKey(toMap, to));
                if (!exists) {
                    // Only the report depends on the option. The exit is dropped in either case,
                    // so it can neither serve as a way back nor mark a room as reached.
                    if (missing) {
                        ReferenceProblem& p = add(FileId::Room, r, i, exitField[d], RefCheck::Missing);
                        p.target = targetText(RefTarget::Room, to, toMap);
                        p.problem = "no such room";
                    }
                    continue;
                }
                out.push_back(roomKey(toMap, to));
                // An exit that leads back to its own room, or one that comes from another map,
                // does not make a room reached.
                if (toMap == map && to != room)
                    reached.insert(roomKey(map, to));
                exits.push_back({i, exitField[d], toMap, to, type});
            }
        }
        if (oneWay)
            for (const Exit& e : exits) {
                // A trap drops whoever falls through; it is one-way by nature.
                if (e.type == kTrap)
                    continue;
                // Loads the exit's own room again, both for its key and because add takes the
                // label from the reader.
                r.load(rows.row(e.row));
                const std::int64_t from = roomKey(r.integer(mapField), r.integer(roomField));
                const std::int64_t to = roomKey(e.map, e.room);
                if (to == from)
                    continue;
                // Any exit over there that returns will do, whatever its direction or type; even a
                // trap counts as a way back.
                const auto& back = leadsTo[to];
                if (std::find(back.begin(), back.end(), from) != back.end())
                    continue;
                ReferenceProblem& p = add(FileId::Room, r, e.row, e.field, RefCheck::OneWayExit);
                p.target = targetText(RefTarget::Room, e.room, e.map);
                p.problem = "one-way exit: no exit there leads back";
            }
        if (unreachable)
            for (std::size_t i = 0; i < rows.count(); ++i) {
                r.load(rows.row(i));
                const std::int64_t map = r.integer(mapField), room = r.integer(roomField);
                // The only room of a map has no other room that could lead to it and is passed
                // over. The test asks for one direct exit, not for a path from some starting
                // point: two rooms that lead only to each other both count as reached.
                if (roomsOnMap[map] < 2 || reached.contains(roomKey(map, room)))
                    continue;
                ReferenceProblem& p = add(FileId::Room, r, i, roomField, RefCheck::UnreachableRoom);
                p.field = "exits";
                // add needs a real field to read a name from, so the room number's index was
                // passed and is replaced here. One past the last field sorts the problem behind
                // the room's other ones.
                p.fieldIndex = static_cast<int>(l.fields().size());
                p.target = targetText(RefTarget::Room, room, map);
                p.problem = "no exit from the rest of map " + std::to_string(map) + " leads here";
            }
    }

    // Links that come back round: each circle once, at its lowest number.
    void checkCycles()
    {
        std::map<std::int64_t, int> state; // 1: on the walk now, 2: done
        std::vector<std::int64_t> walk;
        for (const auto& [start, firstLink] : m_index.textLinks) {
            (void)firstLink;
            walk.clear();
            std::int64_t n = start;
            while (true) {
                int& s = state[n];
                // An earlier walk has been through here, so any circle further on is already
                // reported.
                if (s == 2)
                    break;
                if (s == 1) {
                    // Only the walk from n onwards is the circle. Links 1 -> 2 -> 3 -> 2 give the
                    // walk 1, 2, 3 and the circle 2, 3; block 1 merely leads into it.
                    report(std::vector<std::int64_t>(std::find(walk.begin(), walk.end(), n), walk.end()));
                    break;
                }
                s = 1;
                walk.push_back(n);
                const auto next = m_index.textLinks.find(n);
                // A link of zero, or one to a textblock without a part 0, ends the chain and
                // cannot close a circle.
                if (next == m_index.textLinks.end() || next->second == 0 ||
                    !m_index.textLinks.contains(next->second))
                    break;
                n = next->second;
            }
            // The marks change to done only after the walk, because 1 has to mean the current walk
            // alone. A 1 left behind would make a later walk take that block for part of its own
            // circle.
            for (std::int64_t w : walk)
                state[w] = 2;
        }
    }

    void report(const std::vector<std::int64_t>& circle)
    {
        const auto lowest = std::min_element(circle.begin(), circle.end());
        // Turns the circle round to begin at its lowest number: 7, 3, 5 becomes 3, 5, 7. The
        // report is then the same wherever the walk entered.
        std::vector<std::int64_t> order(lowest, circle.end());
        order.insert(order.end(), circle.begin(), lowest);
        // The row of the lowest textblock's part 0.
        const FileRows& rows = m_world.of(FileId::Textblock);
        RowReader r(RecordKind::Textblock);
        const int part = r.layout().at("Part"), number = r.layout().at("Number");
        for (std::size_t i = 0; i < rows.count(); ++i) {
            r.load(rows.row(i));
            if (r.integer(part) != 0 || r.integer(number) != order.front())
                continue;
            ReferenceProblem& p =
                add(FileId::Textblock, r, i, r.layout().at("LinkTo"), RefCheck::TextblockCycle);
            // The target is the block that the lowest one links to; a block linked to itself is
            // its own target.
            p.target = targetText(RefTarget::Textblock, order.size() > 1 ? order[1] : order[0], 0);
            std::string path;
            for (std::int64_t n : order)
                path += std::to_string(n) + " -> ";
            // The first number is added again to close the path, as in "3 -> 5 -> 7 -> 3".
            p.problem = "links in a circle: " + path + std::to_string(order.front());
            // Stops at the first matching row, so a circle is reported once even if that number
            // has two rows with part 0.
            return;
        }
    }

    const WorldRows& m_world;
    const ReferenceCheckOptions& m_options;
    Index m_index;
    std::vector<ReferenceProblem> m_out;
};

} // namespace

const char* refCheckWord(RefCheck check)
{
    // The check's value is the index, so the words must stand in the order of RefCheck, and a new
    // check needs its word at the matching place.
    static constexpr std::array<const char*, RefCheckCount> words = {"missing", "cycle", "one-way",
                                                                     "unreachable"};
    return words[static_cast<std::size_t>(check)];
}

RefSeverity severityOf(RefCheck check)
{
    // A check not named here counts as an error, which includes one added later.
    return check == RefCheck::OneWayExit || check == RefCheck::UnreachableRoom ? RefSeverity::Warning
                                                                               : RefSeverity::Error;
}

const char* fileWord(FileId id)
{
    return dumpName(fileDef(id).record);
}

const std::vector<FileId>& kindOrder()
{
    // Sets the order of files for the reference check and for the game comparison alike. Both only
    // pick from this list, so a kind missing here would be handled by neither, even on request.
    static const std::vector<FileId> order = {
        FileId::Message, FileId::Item,   FileId::Spell,   FileId::Class, FileId::Race, FileId::Shop,
        FileId::Room,    FileId::Action, FileId::Monster, FileId::User,  FileId::Bank, FileId::Textblock};
    return order;
}

std::vector<ReferenceProblem> checkReferences(const WorldRows& world, const ReferenceCheckOptions& options)
{
    return Checker(world, options).run();
}

std::string problemLine(const ReferenceProblem& p)
{
    // Only a warning is marked, between the target and the problem; a line without the mark is an
    // error.
    return std::string(fileWord(p.file)) + " " + p.record + " " + p.field + " -> " + p.target + ": " +
           (p.severity == RefSeverity::Warning ? "warning: " : "") + p.problem;
}

std::string problemsJson(const std::vector<ReferenceProblem>& problems)
{
    std::string out = "[";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const ReferenceProblem& p = problems[i];
        out += i ? ",\n  {" : "\n  {";
        // Severity and check are given as words of their own, so a reader of the output need not
        // take them from the problem text.
        out += "\"kind\": " + jsonString(fileWord(p.file)) + ", \"record\": " + jsonString(p.record) +
               ", \"field\": " + jsonString(p.field) + ", \"target\": " + jsonString(p.target) +
               ", \"problem\": " + jsonString(p.problem) +
               ", \"severity\": " + jsonString(p.severity == RefSeverity::Error ? "error" : "warning") +
               ", \"check\": " + jsonString(refCheckWord(p.check)) + "}";
    }
    out += problems.empty() ? "]\n" : "\n]\n";
    return out;
}

} // namespace gvt
