/*
 * Drives the room editor: going to a room, stepping to a neighbour, inserting, and copying a room
 * or its description. The public actions run inside guarded, so a run-time error ends the action
 * at that point. The controls are reached through the view, saving and display go through the
 * shared base session, and new or changed rooms are built in the game's working record before
 * being written. Order matters throughout, since the actions share one room file buffer and one
 * working record.
 */
#include "core/rooms/roomsession.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/base/runtimeerror.h"
#include "core/game/game.h"
#include "core/rooms/roomrecord.h"
#include "core/storage/status.h"

#include <limits>

namespace gvt {

namespace {

const std::string GotoFailure = "cmdGoto_Click(), BGETEQUAL, Room, Error: ";
const std::string InsertFailure = "cmdInsert, BINSERT, Error: ";
const std::string UpdateFailure = "SaveRecord, BUPDATE: ";
const std::string CopyTitle = "Copy current map to new record";

// Reads the key from the controls, not from a stored record. It can raise a RuntimeError, which
// askKey catches and the other callers let through.
std::int32_t keyPart(const SequentialView& view, std::string_view field)
{
    return leadingInt32(view.fieldText(field));
}

// A room number one step away, which must still be a 32-bit number.
std::int32_t stepped(std::int32_t room, int delta)
{
    // Added in 64 bits so the range test sees the true sum: 2147483647 plus 1 raises Overflow
    // instead of wrapping to a negative room.
    const std::int64_t n = static_cast<std::int64_t>(room) + delta;
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        throw RuntimeError(rterr::Overflow);
    return static_cast<std::int32_t>(n);
}

} // namespace

// Fits the shared sequential session to rooms. The callbacks read the view each time they are
// called, so they work with what the boxes hold at that moment.
SequentialKind roomEditorKind()
{
    SequentialKind k;
    k.file = FileId::Room;
    k.texts = sequentialTexts("LoadRoom", "Room");
    k.texts.saveUpdate = UpdateFailure;
    k.shownKey = [](const SequentialView& view, const WorkingRecord&) {
        return roomKey(keyPart(view, "Map Number"), keyPart(view, "Room Number"));
    };
    k.saveFetchText = [](const SequentialView& view) {
        return "Save Error, BGETEQUAL, Map " + std::to_string(keyPart(view, "Map Number")) + ", Room " +
               std::to_string(keyPart(view, "Room Number")) + ", Error: ";
    };
    k.gotoKey = [](const SequentialView& view) {
        // The goto boxes belong to RoomView, while the callback receives the general view type.
        // The pointer form of the cast gives null for another view instead of throwing.
        const auto* room = dynamic_cast<const RoomView*>(&view);
        if (!room)
            return KeyBuffer{};
        return roomKey(leadingInt32(room->gotoMapText()), leadingInt32(room->gotoRoomText()));
    };
    return k;
}

RoomSession::RoomSession(Game& game, RoomView& view)
    : m_game(game), m_view(view), m_base(game, roomEditorKind(), view)
{
}

DatFile& RoomSession::file()
{
    return m_game.file(FileId::Room);
}

// Leaves the room read in the file's buffer, which is what display and overwrite go on to use.
int RoomSession::fetch(const KeyBuffer& key)
{
    return file().call(m_game.recordManager(), op::GetEqual, key.data(), 255);
}

void RoomSession::report(const std::string& prefix, int status)
{
    m_game.prompter().message(prefix + statusText(status));
}

// True when no record is shown or the shown one was saved. On false the callers stop, so that
// edits still in the controls are not replaced by another room.
bool RoomSession::saveFirst()
{
    return !m_base.recordShown() || m_base.saveShown();
}

std::int32_t RoomSession::shownMap() const
{
    return keyPart(m_view, "Map Number");
}

std::int32_t RoomSession::shownRoom() const
{
    return keyPart(m_view, "Room Number");
}

bool RoomSession::gotoRoom()
{
    bool shown = false;
    guarded(m_game.prompter(), [&] {
        // The save comes before the fetch, because it reads the room file itself and would replace
        // the room just fetched in the buffer.
        if (!saveFirst())
            return;
        const KeyBuffer key =
            roomKey(leadingInt32(m_view.gotoMapText()), leadingInt32(m_view.gotoRoomText()));
        if (const int st = fetch(key); st != status::Ok) {
            report(GotoFailure, st);
            return;
        }
        m_base.display();
        shown = true;
    });
    return shown;
}

// Unlike gotoRoom, it does not save first, so a caller that wants to keep edits in the controls
// must save them beforehand.
bool RoomSession::showStored(std::int32_t map, std::int32_t room)
{
    bool shown = false;
    guarded(m_game.prompter(), [&] {
        if (const int st = fetch(roomKey(map, room)); st != status::Ok) {
            report(GotoFailure, st);
            return;
        }
        m_base.display();
        shown = true;
    });
    return shown;
}

// Asks for the exact neighbouring number and does not skip gaps: from room 12 with delta 1 it
// fetches 13, and if that is missing it reports the error and room 12 stays on show.
bool RoomSession::step(int delta)
{
    bool shown = false;
    guarded(m_game.prompter(), [&] {
        if (!saveFirst())
            return;
        if (const int st = fetch(roomKey(shownMap(), stepped(shownRoom(), delta))); st != status::Ok) {
            report(GotoFailure, st);
            return;
        }
        m_base.display();
        shown = true;
    });
    return shown;
}

// Offers the shown map and the room number after the shown one: from map 3, room 41 the defaults
// are 3 and 42. An empty answer cancels, and map and room are assigned only once both questions
// have been answered.
bool RoomSession::askKey(const std::string& mapPrompt, const std::string& roomPrompt,
                         const std::string& title, std::int32_t& map, std::int32_t& room)
{
    // The defaults as the boxes show them; a box that holds no number gives 0.
    std::int64_t shownMapValue = 0;
    std::int64_t shownRoomValue = 0;
    // The map is read first, so if it fails the room is not read either and the defaults are 0 and
    // 1. If just the room fails, the map's default is kept.
    try {
        shownMapValue = shownMap();
        shownRoomValue = shownRoom();
    } catch (const RuntimeError&) {
    }
    const std::string mapAnswer = m_game.prompter().input(mapPrompt, title, std::to_string(shownMapValue));
    if (mapAnswer.empty())
        return false;
    const std::string roomAnswer =
        m_game.prompter().input(roomPrompt, title, std::to_string(shownRoomValue + 1));
    if (roomAnswer.empty())
        return false;
    map = leadingInt32(mapAnswer);
    room = leadingInt32(roomAnswer);
    return true;
}

// Expects the working record complete, new key included. When the insert fails the window is not
// redrawn and goes on showing the earlier room.
void RoomSession::insertWorkingRecord()
{
    m_game.recordToRow(FileId::Room);
    if (const int st = m_game.writes().write(file(), op::Insert); st != status::Ok) {
        report(InsertFailure, st);
        return;
    }
    m_base.display();
}

void RoomSession::insert()
{
    guarded(m_game.prompter(), [&] {
        // The save runs before the questions, so cancelling a question still leaves the shown room
        // saved. copyToNew asks first, and a cancel there saves nothing.
        if (!saveFirst())
            return;
        std::int32_t map = 0;
        std::int32_t room = 0;
        if (!askKey("New Map Number:", "New Room Number:", "Insert", map, room))
            return;
        // From the controls over the room as last shown (just saved), never
        // from whatever another read left in the working record.
        WorkingRecord& record = m_game.record(RecordKind::Room);
        record = m_base.shownRecord();
        m_view.copyToRecord(record);
        // The key must follow copyToRecord, which could otherwise put the shown room's key back
        // over the new one.
        roomrecord::setKey(record, map, room);
        roomrecord::storeText(record, "Name", roomrecord::NewRoomName, roomrecord::TextWriter::Editor);
        roomrecord::clearCurrentMonsters(record);
        insertWorkingRecord();
    });
}

void RoomSession::copyToNew()
{
    guarded(m_game.prompter(), [&] {
        std::int32_t map = 0;
        std::int32_t room = 0;
        if (!askKey("New Map Number:", "New Room Number:", CopyTitle, map, room))
            return;
        if (!saveFirst())
            return;
        WorkingRecord& record = m_game.record(RecordKind::Room);
        // Starting from the shown record keeps the parts of the room that have no control; the
        // controls are then laid over it.
        record = m_base.shownRecord();
        m_view.copyToRecord(record);
        roomrecord::clearCurrentMonsters(record);
        roomrecord::setKey(record, map, room);
        insertWorkingRecord();
    });
}

// Reads the target room, lets the change edit it in the working record and writes it back, so
// whatever the change leaves alone keeps the target's stored value. If the fetch or the update
// fails, the source room stays on show; on success the target is displayed.
template <class Change> void RoomSession::overwrite(std::int32_t map, std::int32_t room, Change change)
{
    if (const int st = fetch(roomKey(map, room)); st != status::Ok) {
        report(GotoFailure, st);
        return;
    }
    m_game.rowToRecord(FileId::Room);
    WorkingRecord& record = m_game.record(RecordKind::Room);
    change(record);
    // Whatever the controls hold, the target keeps its own key.
    roomrecord::setKey(record, map, room);
    m_game.recordToRow(FileId::Room);
    if (const int st = m_game.writes().write(file(), op::Update); st != status::Ok) {
        report(UpdateFailure, st);
        return;
    }
    m_base.display();
}

void RoomSession::copyToExisting()
{
    guarded(m_game.prompter(), [&] {
        std::int32_t map = 0;
        std::int32_t room = 0;
        if (!askKey("Map Number to copy to:", "Room Number to copy to:", CopyTitle, map, room))
            return;
        if (!saveFirst())
            return;
        // The shown room was saved just now: its stored bytes are what the
        // window shows.
        overwrite(map, room, [&](WorkingRecord& record) {
            // The shown record is still the source room here, although the target has been
            // fetched, because display runs at the end of overwrite.
            m_view.copySavedFields(m_base.shownRecord(), record);
            roomrecord::clearCurrentMonsters(record);
        });
    });
}

// Copies the seven fields "Desc 0" to "Desc 6" and nothing else, so the target keeps its name,
// exits and current monsters.
void RoomSession::copyDescription()
{
    guarded(m_game.prompter(), [&] {
        std::int32_t map = 0;
        std::int32_t room = 0;
        if (!askKey("Map Number to copy to:", "Room Number to copy to:",
                    "Copy description to existing record", map, room))
            return;
        if (!saveFirst())
            return;
        overwrite(map, room, [&](WorkingRecord& record) {
            const WorkingRecord& shown = m_base.shownRecord();
            for (int i = 0; i < roomrecord::DescLines; ++i) {
                const std::string field = "Desc " + std::to_string(i);
                record.setText(field, shown.text(field));
            }
        });
    });
}

} // namespace gvt
