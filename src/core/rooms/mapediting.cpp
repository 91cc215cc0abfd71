/*
 * Lets a person walk from room to room in the map editor and, where no room lies in a direction,
 * create one or link an existing one. A move saves the shown room, follows its exit if the target
 * exists, and otherwise uses the switches and questions to choose between create and link. Those
 * two change the current room and the other one inside a single transaction, then tell the seat
 * which room to show. The steps share the game's one working room record and file position, so
 * each change must follow a read of the room it is meant for.
 */
#include "core/rooms/mapediting.h"

#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/game/lookups.h"
#include "core/game/writetransaction.h"
#include "core/rooms/mapdirections.h"
#include "core/storage/status.h"

#include <cstring>
#include <functional>

namespace gvt {

namespace {

std::size_t idx(MapSwitch s)
{
    return static_cast<std::size_t>(s);
}

// Builds a layout field name from its base and index: "Exit" and 3 give "Exit 3".
std::string field(const char* base, int k)
{
    return std::string(base) + " " + std::to_string(k);
}

// GetRoomName's answer for a missing room. It is compared as text to decide whether an exit leads
// anywhere, so it must match that answer exactly.
constexpr const char* kNoRoom = "ROOM DOESN'T EXIST";

// An exit to room 0 is no exit: no room may take that number.
constexpr const char* kZeroAnswered =
    "0 is not a room number (an exit to room 0 means no exit): enter a number from 1 up. Nothing was "
    "written.";
constexpr const char* kInsertFailed = "Error inserting new room!, BINSERT Error: ";
constexpr const char* kSaveFailed = "Error Saving room, BUPDATE: ";
constexpr const char* kCurrentGone = "Error getting current room, BGETEQUAL Error: ";
constexpr const char* kChosenGone = "That room doesn't exist!, BGETEQUAL Error: ";

constexpr const char* kZeroNextNew = "\"Next New RM #:\" holds no room number (an exit to room 0 means no "
                                     "exit): enter a number from 1 up. Nothing was written.";

} // namespace

// Applies what one switch's present state means for the others. AutoNew and AutoExisting exclude
// each other and are enabled only while AutoCreate is checked; DontAsk disables the switches that
// steer questions.
void MapSwitches::rule(MapSwitch s)
{
    auto& c = checked;
    auto& e = enabled;
    switch (s) {
    case MapSwitch::AutoCreate:
        e[idx(MapSwitch::AutoNew)] = e[idx(MapSwitch::AutoExisting)] = c[idx(s)];
        if (!c[idx(s)])
            c[idx(MapSwitch::AutoNew)] = c[idx(MapSwitch::AutoExisting)] = false;
        break;
    case MapSwitch::AutoNew:
        if (c[idx(s)])
            c[idx(MapSwitch::AutoExisting)] = false;
        break;
    case MapSwitch::AutoExisting:
        if (c[idx(s)])
            c[idx(MapSwitch::AutoNew)] = false;
        break;
    case MapSwitch::DontAsk: {
        const bool ask = !c[idx(s)];
        e[idx(MapSwitch::AutoNextRoom)] = e[idx(MapSwitch::AutoCreate)] = e[idx(MapSwitch::AutoSameMap)] =
            ask;
        // AutoCreate is cleared through its own rule, so AutoNew and AutoExisting are unchecked
        // and disabled along with it. AutoSameMap is disabled but keeps its check mark.
        if (!ask) {
            c[idx(MapSwitch::AutoNextRoom)] = false;
            if (c[idx(MapSwitch::AutoCreate)]) {
                c[idx(MapSwitch::AutoCreate)] = false;
                rule(MapSwitch::AutoCreate);
            }
        }
        break;
    }
    case MapSwitch::AutoSameMap:
    case MapSwitch::AutoNextRoom:
        break;
    }
}

// An unchanged value returns before the rule runs, so switches filled in directly need settle() to
// bring the others into line.
void MapSwitches::set(MapSwitch s, bool value)
{
    if (checked[idx(s)] == value)
        return;
    checked[idx(s)] = value;
    rule(s);
}

// The order decides conflicts. With both AutoNew and AutoExisting checked, AutoNew's rule runs
// first and clears the other. DontAsk comes last so that its disabling is not undone by an earlier
// rule.
void MapSwitches::settle()
{
    for (MapSwitch s :
         {MapSwitch::AutoCreate, MapSwitch::AutoNew, MapSwitch::AutoExisting, MapSwitch::DontAsk})
        rule(s);
}

// The strings do not all follow the enumerators: DontAsk is "MapEditorDontAskAnything" and
// AutoSameMap is "MapEditorAutoSame".
const char* mapSwitchSetting(MapSwitch s)
{
    switch (s) {
    case MapSwitch::AutoCreate:
        return "MapEditorAutoCreate";
    case MapSwitch::AutoNew:
        return "MapEditorAutoNew";
    case MapSwitch::AutoExisting:
        return "MapEditorAutoExisting";
    case MapSwitch::DontAsk:
        return "MapEditorDontAskAnything";
    case MapSwitch::AutoSameMap:
        return "MapEditorAutoSame";
    case MapSwitch::AutoNextRoom:
        return "MapEditorAutoNext";
    }
    return "";
}

// Changes the record in memory only; the caller writes it. An exit from map 1 to room 2/7 gets
// Exit 7, Type 8 and Para1 2. A target on the same map leaves the type alone, so a door stays a
// door.
void setMapExit(WorkingRecord& rec, int direction, std::int32_t target, std::int32_t targetMap,
                std::int32_t ownMap)
{
    rec.setInteger(field("Exit", direction), target);
    if (targetMap != ownMap)
        rec.setInteger(field("Type", direction), mapdir::MapChange);
    // Tests the stored type, not the maps: an exit that was already a map change and now leads to
    // its own map must have Para1 replaced too, or it would still point at the old map.
    if (rec.integer(field("Type", direction)) == mapdir::MapChange)
        rec.setInteger(field("Para1", direction), targetMap);
}

// Reads through the look-up position, which leaves the editor's working record alone. If the file
// or the room cannot be read, `read` keeps its default and just the map and room numbers and a
// bare "Exits." are filled in.
MiniMap describeRoom(Game& game, std::int32_t map, std::int32_t room)
{
    MiniMap out;
    out.info = "Map: " + std::to_string(map) + " Room: " + std::to_string(room);
    int st = status::Ok;
    DatFile& f = game.lookupFile(FileId::Room, &st);
    // The room key is the map number followed by the room number, four bytes each.
    std::uint8_t key[8];
    std::memcpy(key, &map, 4);
    std::memcpy(key + 4, &room, 4);
    if (st == status::Ok)
        st = f.call(game.recordManager(), op::GetEqual, static_cast<const void*>(key), 8);
    if (st != status::Ok) {
        out.exitsText = "Exits.";
        return out;
    }
    // A copy: the look-ups below refill the look-up record.
    const WorkingRecord rec = game.lookupRecord(FileId::Room);
    out.read = true;
    out.name = bytesToUtf8(cutAtNul(rec.text("Name")));
    std::string exits = "Exits: ";
    for (int d = 0; d < mapdir::Count; ++d) {
        MiniMapExit& e = out.exits[static_cast<std::size_t>(d)];
        e.room = rec.integer(field("Exit", d));
        if (e.room == 0)
            continue;
        const int type = rec.integer(field("Type", d));
        e.present = true;
        // Only a map change exit names its map, in Para1; other types use that field differently,
        // so their target is on this room's own map.
        e.map = type == mapdir::MapChange ? rec.integer(field("Para1", d)) : map;
        e.info = "Map: " + std::to_string(e.map) + " Room: " + std::to_string(e.room);
        const std::string name = GetRoomName(game, e.map, e.room);
        e.exists = name != kNoRoom;
        e.name = e.exists ? bytesToUtf8(cutAtNul(name)) : name;
        e.type = "Exit Type: " + mapdir::exitTypeName(type);
        exits += mapdir::name(d, true) + ", ";
    }
    // Removes the last ", ". With no exits it removes the ": " of the heading instead, so the text
    // becomes "Exits." just as for an unread room.
    exits.resize(exits.size() - 2);
    out.exitsText = exits + ".";
    return out;
}

MapEditing::MapEditing(Game& game, MapEditorSeat& seat) : m_game(game), m_seat(seat) {}

// Moves the room file's position to this room and, on success, refills the working record. On
// failure the record keeps its earlier contents, so callers must stop before changing or writing
// it.
int MapEditing::read(std::int32_t map, std::int32_t room)
{
    auto& key = m_game.roomKey();
    std::memcpy(key.data(), &map, 4);
    std::memcpy(key.data() + 4, &room, 4);
    DatFile& f = m_game.file(FileId::Room);
    const int st = f.call(m_game.recordManager(), op::GetEqual, static_cast<const void*>(key.data()),
                          static_cast<int>(key.size()));
    if (st == status::Ok)
        m_game.rowToRecord(FileId::Room);
    return st;
}

void MapEditing::fail(const std::string& prefix, int status)
{
    m_game.prompter().message(prefix + statusText(status));
    m_seat.loadExits();
}

namespace {
Outcome failed(const char* prefix, int status)
{
    Outcome why;
    why.fail(status, prefix + statusText(status));
    return why;
}
} // namespace

// Writes the working record over the room last read.
Outcome MapEditing::update()
{
    // Update writes the row buffer at the file's current position, so the record has to be packed
    // into it first and the last read must have been of the same room.
    m_game.recordToRow(FileId::Room);
    const int st = m_game.writes().write(m_game.file(FileId::Room), op::Update);
    m_updateFailed = st != status::Ok;
    return m_updateFailed ? failed(kSaveFailed, st) : Outcome{};
}

// Makes a step's writes in one transaction on the room file. None of them
// stays when the file cannot be taken (told with `refused`), a write fails,
// or the commit does; the room file's update then counts as failed.
Outcome MapEditing::inOneStep(const char* refused, const std::function<Outcome()>& writes)
{
    WriteTransaction tx(m_game.writes(), m_game.file(FileId::Room));
    if (!tx.began()) {
        m_updateFailed = true;
        return failed(refused, tx.beginStatus());
    }
    // Returning without a commit is what drops the writes: the transaction object goes out of
    // scope unfinished.
    if (Outcome why = writes(); !why.ok())
        return why;
    if (const int st = tx.commit(); st != status::Ok) {
        m_updateFailed = true;
        return failed(refused, st);
    }
    return {};
}

// The writes of a step were dropped: the person is told why, and the Room
// editor and the exits show the room the step started from as it is stored.
void MapEditing::undone(const Outcome& why, std::int32_t map, std::int32_t room)
{
    why.showTo(m_game.prompter());
    m_seat.showRoom(map, room);
    m_seat.loadExits();
}

// An empty answer, as when the person clears the field, counts as giving up and leaves `out`
// untouched. Zero is let through here, which matters for map numbers; chooseRoom adds the refusal
// for rooms.
bool MapEditing::chooseNumber(const std::string& prompt, const std::string& title, std::int64_t defaultValue,
                              std::int32_t& out)
{
    const std::string answer = m_game.prompter().input(prompt, title, std::to_string(defaultValue));
    if (answer.empty())
        return false;
    out = leadingInt32(answer);
    return true;
}

bool MapEditing::chooseRoom(const std::string& prompt, const std::string& title, std::int64_t defaultValue,
                            std::int32_t& out)
{
    if (!chooseNumber(prompt, title, defaultValue, out))
        return false;
    if (out != 0)
        return true;
    m_game.prompter().message(kZeroAnswered, MessageIcon::Warning);
    return false;
}

void MapEditing::move(int direction)
{
    if (direction < 0 || direction >= mapdir::Count)
        return;
    guarded(m_game.prompter(), [&] {
        // Must come first, because the reads below replace the working record and with it edits
        // that have not been saved.
        if (!m_seat.saveShown())
            return;
        const std::int32_t map = m_seat.shownMap(), room = m_seat.shownRoom();
        if (const int st = read(map, room); st != status::Ok) {
            fail("cmdGoto_Click(), BGETEQUAL, Room, Error: ", st);
            return;
        }
        const WorkingRecord& rec = m_game.record(RecordKind::Room);
        // Exit and map are copied out before the target is read, since that read refills the
        // record `rec` refers to. Exit 7 of type 8 with Para1 2 leads to 2/7; with another type it
        // leads to room 7 of the current map.
        const std::int32_t exit = rec.integer(field("Exit", direction));
        const std::int32_t targetMap = rec.integer(field("Type", direction)) == mapdir::MapChange
                                           ? rec.integer(field("Para1", direction))
                                           : map;
        // A nonzero exit whose room is missing is handled like no exit, except that the question
        // below is worded differently.
        const bool leadsSomewhere = exit != 0 && GetRoomName(m_game, targetMap, exit) != kNoRoom;
        if (leadsSomewhere) {
            if (const int st = read(targetMap, exit); st != status::Ok) {
                fail("cmdGoto_Click(), BGETEQUAL, Room, Error: ", st);
                return;
            }
            m_seat.showRoom(targetMap, exit);
            m_seat.loadExits();
            return;
        }
        // Existing exits are still followed with DontAsk on; only the offer to create or link is
        // dropped, without a message.
        if (switches.on(MapSwitch::DontAsk))
            return;
        Prompter& ask = m_game.prompter();
        bool existing = false;
        if (switches.on(MapSwitch::AutoNew)) {
            existing = false;
        } else if (switches.on(MapSwitch::AutoExisting)) {
            existing = true;
        } else {
            const std::string where = mapdir::name(direction, true);
            // AutoCreate answers this first question alone. Whether the room is new or existing is
            // still asked unless AutoNew or AutoExisting has settled it.
            if (!switches.on(MapSwitch::AutoCreate)) {
                const std::string question =
                    exit == 0 ? "There is no exit to the " + where +
                                    "\r\n\r\nWould you like to create or select one?"
                              : "The room to the " + where +
                                    " doesn't exist.\r\n\r\nWould you like to create or select one?";
                if (!ask.askYesNo(question, {}, DefaultButton::No))
                    return;
            }
            const Answer3 kind = ask.askYesNoCancel("Will this be an existing room?", {}, DefaultButton::No);
            if (kind == Answer3::Cancel)
                return;
            existing = kind == Answer3::Yes;
        }
        if (existing)
            link(direction, map, room);
        else
            create(direction, map, room);
    });
}

void MapEditing::create(int direction, std::int32_t map, std::int32_t room)
{
    guarded(m_game.prompter(), [&] {
        std::int32_t newMap = map, newRoom = 0;
        if (!switches.on(MapSwitch::AutoSameMap) &&
            !chooseNumber("New Map Number:", "Creating New Room", map, newMap))
            return;
        if (switches.on(MapSwitch::AutoNextRoom)) {
            // The counter passes through the same text conversion as a typed answer. Zero is
            // refused here because chooseRoom, which refuses it otherwise, is skipped.
            newRoom = leadingInt32(std::to_string(nextNewRoom));
            if (newRoom == 0) {
                m_game.prompter().message(kZeroNextNew, MessageIcon::Warning);
                return;
            }
        } else if (!chooseRoom("New Room Number:", "Creating New Room", nextNewRoom, newRoom)) {
            return;
        }
        // Compares the number, not the switch, so accepting the suggested default also counts as
        // using it: with 120 suggested and 120 entered, the next suggestion is 121.
        const bool usedNext = newRoom == nextNewRoom;

        // Loads the current room as the template for the new one. The check for a used key below
        // goes through the look-up position, so this record survives it.
        if (const int st = read(map, room); st != status::Ok) {
            fail(kCurrentGone, st);
            return;
        }
        // A key in use is refused before anything is written.
        {
            std::string name;
            std::uint8_t key[8];
            std::memcpy(key, &newMap, 4);
            std::memcpy(key + 4, &newRoom, 4);
            int open = status::Ok;
            DatFile& look = m_game.lookupFile(FileId::Room, &open);
            if (open == status::Ok && look.call(m_game.recordManager(), op::GetEqual,
                                                static_cast<const void*>(key), 8) == status::Ok) {
                // The counter moves on even though nothing was created, otherwise the next attempt
                // would suggest the same used number again.
                if (usedNext)
                    ++nextNewRoom;
                fail(kInsertFailed, status::DuplicateKey);
                return;
            }
        }

        // The new room is a copy of the current one with everything that
        // belongs to a particular room emptied.
        WorkingRecord& rec = m_game.record(RecordKind::Room);
        rec.setInteger("Map Number", newMap);
        rec.setInteger("Room Number", newRoom);
        rec.setInteger("Perm NPC", 0);
        for (const char* coin : {"Runic", "Platinum", "Gold", "Silver", "Copper"})
            rec.setInteger(coin, 0);
        for (int k = 0; k < 17; ++k) {
            rec.setInteger(field("Room Item", k), 0);
            rec.setInteger(field("Room Item", k) + " QTY", 0);
        }
        for (int k = 0; k < 15; ++k) {
            rec.setInteger(field("Hidden Item", k), 0);
            rec.setInteger(field("Hidden Item", k) + " QTY", 0);
            rec.setInteger(field("CurrentRoomMon", k), 0);
        }
        // Clearing each exit first matters for the exit back: setMapExit keeps an existing type on
        // the same map, and would otherwise inherit the template's door or trap.
        for (int k = 0; k < mapdir::Count; ++k) {
            for (const char* f : {"Exit", "Type", "Para1", "Para2", "Para3", "Para4", "Placed Item"})
                rec.setInteger(field(f, k), 0);
        }
        // Going NE (4) from 1/4 to a new room 2/9 gives the new room Exit 7 (SW) = 4, Type 7 = 8
        // and Para1 7 = 1.
        setMapExit(rec, mapdir::opposite(direction), room, map, newMap);
        m_game.recordToRow(FileId::Room);

        // The new room and the exit leading to it land together or not at all.
        bool numberTaken = false;
        const Outcome step = inOneStep(kInsertFailed, [&]() -> Outcome {
            if (const int st = m_game.writes().write(m_game.file(FileId::Room), op::Insert); st != status::Ok) {
                // The number can still be taken between the check above and this insert. The flag
                // carries that out of the lambda so the counter can advance.
                numberTaken = st == status::DuplicateKey;
                return failed(kInsertFailed, st);
            }
            // The working record still describes the new room, so the current room is read again
            // before its exit is set and updated.
            if (const int st = read(map, room); st != status::Ok)
                return failed(kCurrentGone, st);
            setMapExit(m_game.record(RecordKind::Room), direction, newRoom, newMap, map);
            return update();
        });
        if (!step.ok()) {
            if (numberTaken && usedNext)
                ++nextNewRoom;
            undone(step, map, room);
            return;
        }
        // Advanced only once the commit has succeeded; other failures leave the number to be
        // suggested again.
        if (usedNext)
            ++nextNewRoom;
        m_seat.showRoom(newMap, newRoom);
        m_seat.loadExits();
    });
}

void MapEditing::link(int direction, std::int32_t map, std::int32_t room)
{
    guarded(m_game.prompter(), [&] {
        std::int32_t chosenMap = map, chosen = 0;
        if (!switches.on(MapSwitch::AutoSameMap) &&
            !chooseNumber("New Map Number:", "Enter Existing Map Number", map, chosenMap))
            return;
        // Suggests the room after the current one: from room 4 the default is 5.
        if (!chooseRoom("Enter Existing Room Number:", "Enter Existing Room Number",
                        static_cast<std::int64_t>(room) + 1, chosen))
            return;
        // Both rooms are read before the transaction so that a missing one is reported without a
        // write being started.
        if (const int st = read(map, room); st != status::Ok) {
            fail(kCurrentGone, st);
            return;
        }
        // The chosen room must exist before any exit leads to it.
        if (const int st = read(chosenMap, chosen); st != status::Ok) {
            fail(kChosenGone, st);
            return;
        }

        // Both exits land together or not at all.
        const Outcome step = inOneStep(kSaveFailed, [&]() -> Outcome {
            // Read again because the check above left the chosen room in the working record, and
            // updating now would change the wrong room.
            if (const int st = read(map, room); st != status::Ok)
                return failed(kCurrentGone, st);
            setMapExit(m_game.record(RecordKind::Room), direction, chosen, chosenMap, map);
            if (Outcome why = update(); !why.ok())
                return why;
            // Follows the first update, as both rooms pass through the same record; the current
            // room's change has to be written before this read replaces it.
            if (const int st = read(chosenMap, chosen); st != status::Ok)
                return failed(kChosenGone, st);
            WorkingRecord& back = m_game.record(RecordKind::Room);
            const int opposite = mapdir::opposite(direction);
            // An exit already in use on the other side is left as it is.
            if (back.integer(field("Exit", opposite)) == 0)
                setMapExit(back, opposite, room, map, chosenMap);
            return update();
        });
        if (!step.ok()) {
            undone(step, map, room);
            return;
        }
        m_seat.showRoom(chosenMap, chosen);
        m_seat.loadExits();
    });
}

} // namespace gvt
