/*
 * Sets chosen fields in a span of rooms of one map, or deletes those rooms. Both entry points go
 * to runJob, which asks for confirmation, opens the log, finds the first room and then walks the
 * room file in key order inside one write transaction. The file's record buffer is the shared
 * state: a read fills it, the edit or delete acts on the room it holds, and the following read
 * moves on from there. A room that cannot be written is logged and the walk goes on, while a
 * failed commit sets the room count back to 0.
 */
#include "core/rooms/massroomedit.h"

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/game/writetransaction.h"
#include "core/rooms/roomrecord.h"
#include "core/storage/status.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <utility>

namespace gvt {

namespace {

constexpr const char* FormName = "frmMassRoomEditor";
// How often a running job lets the window repaint and follow its status.
constexpr std::chrono::milliseconds EventInterval{30};

enum class JobKind { Edit, Delete };

// The log: 8-bit text, lines ending CR LF, written anew by each job.
class JobLog {
  public:
    // The outcome of the remove is ignored, since a log that does not exist yet is the normal
    // first case; only the open decides the result.
    bool open(const std::filesystem::path& path)
    {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        m_out.open(path, std::ios::binary | std::ios::trunc);
        return m_out.good();
    }
    void line(const std::string& text) { m_out << text << "\r\n"; }
    void close() { m_out.close(); }

  private:
    std::ofstream m_out;
};

struct RoomKeyRead {
    std::int32_t map = 0;
    std::int32_t room = 0;
};

// Reads the key out of the row itself, map number at byte 0 and room number at byte 4, so the
// buffer must hold a room that was just read. The copy through memcpy avoids any demand on the
// buffer's alignment.
RoomKeyRead keyInBuffer(const DatFile& file)
{
    RoomKeyRead k;
    std::memcpy(&k.map, file.buffer.data(), 4);
    std::memcpy(&k.room, file.buffer.data() + 4, 4);
    return k;
}

// The one routine behind both jobs. The values pointer is dereferenced for an edit alone, so a
// delete may pass null.
MassRoomResult runJob(Game& game, Prompter& prompter, const MassRoomHooks& hooks,
                      const std::filesystem::path& logPath, const MassRoomRange& range, JobKind kind,
                      const MassRoomValues* values)
{
    MassRoomResult result;
    DatFile& file = game.file(FileId::Room);
    RecordManager& rm = game.recordManager();
    const auto now = [&hooks] { return hooks.now ? hooks.now() : massRoomTimestamp(); };
    const std::string first = std::to_string(range.first);
    const std::string last = std::to_string(range.last);
    const std::string map = std::to_string(range.map);
    JobLog log;
    // Declared outside the guarded block so that the code after it can still switch the windows on
    // when an error cuts the job short. It turns true only where enableWindows is set, so later
    // calls through that hook need no check of their own.
    bool windowsOff = false;
    bool stoppedMidway = false;

    // A return in this block leaves the block alone; closing the log and restoring the windows
    // still follow. Every return before the first room is found leaves the result's ran flag
    // false.
    const bool ended = guarded(prompter, [&] {
        const bool yes = kind == JobKind::Edit
                             ? prompter.askYesNo("Are you sure you want to continue?", "Confirm Action")
                             : prompter.askYesNo("Are you sure you want to DELETE rooms " + first + " to " +
                                                     last + " of map " + map + "?",
                                                 {}, DefaultButton::No);
        if (!yes)
            return;
        // Equal ends are one room: 5 to 5 passes, 6 to 5 is refused. The test comes before the log
        // is opened, so a refused range leaves the last job's log in place.
        if (range.last < range.first) {
            prompter.message("Illegal Range Entered!", MessageIcon::Warning);
            return;
        }
        if (!log.open(logPath)) {
            prompter.message("The log " + logPath.string() + " could not be written.", MessageIcon::Critical);
            return;
        }
        if (kind == JobKind::Edit) {
            log.line("Range edit job started " + now());
            log.line("Editing Rooms " + first + " to " + last + " of Map " + map);
        } else {
            log.line("Deletion job started " + now());
            log.line("Deleting Rooms " + first + " to " + last + " of Map " + map);
        }
        log.line("");
        if (hooks.unloadAllExcept && !hooks.unloadAllExcept(FormName))
            return;

        const KeyBuffer firstKey = roomKey(range.map, range.first);
        // The first number must be an existing room, although gaps further on are passed over.
        // With the range 10 to 20 and no room 10, the job ends here even if room 11 exists.
        if (const int st = file.call(rm, op::GetEqual, firstKey.data(), 255); st != status::Ok) {
            prompter.message("Couldn't get first room, Error: " + statusText(st));
            return;
        }
        result.ran = true;
        if (hooks.status) {
            hooks.status(1, "w" + game.callLetters() + file.def().suffix);
            hooks.status(2, first);
        }
        if (hooks.enableWindows) {
            hooks.enableWindows(false);
            windowsOff = true;
        }
        prompter.processEvents();

        // The job lands whole or not at all: when another program holds the
        // room file past the wait, nothing is written (never room by room).
        WriteTransaction writes(game.writes(), file);
        if (const int st = writes.beginStatus(); st != status::Ok) {
            result.errors = true;
            log.line("Nothing written - Error: " + std::to_string(st));
            log.close();
            // The exchange clears the flag along with reading it, so the restore at the end of
            // runJob does not run a second time. The windows come back before the message box is
            // shown.
            if (std::exchange(windowsOff, false))
                hooks.enableWindows(true);
            prompter.message("No room was changed: " + file.path + ": " + statusText(st), MessageIcon::Critical);
            return;
        }
        // From here until the walk ends, an error that leaves the block counts as a job cut off
        // half way, which the code after the block logs.
        stoppedMidway = true;

        // Numbers of the range that hold no room would each be a read of
        // status 4, passed over: walking the rooms in key order from the
        // first visits exactly the rooms that exist, and no more.
        auto lastEvents = std::chrono::steady_clock::now();
        // Kept in 64 bits so that adding 1 for the log line of a failed read cannot overflow, even
        // at room 2147483647.
        std::int64_t room = range.first;
        for (;;) {
            if (kind == JobKind::Edit) {
                game.rowToRecord(FileId::Room);
                WorkingRecord& record = game.record(RecordKind::Room);
                // Both records share the room layout, so a field has the same offset and length in
                // each. Copying just the ticked fields' bytes leaves the others as the row held
                // them.
                for (int field : values->fields) {
                    const FieldDef& f = record.layout().fields()[static_cast<std::size_t>(field)];
                    std::memcpy(record.bytes().data() + f.offset, values->values.bytes().data() + f.offset,
                                f.packing.length);
                }
                game.recordToRow(FileId::Room);
                if (const int st = game.writes().write(file, op::Update); st != status::Ok) {
                    result.errors = true;
                    log.line("Room: " + std::to_string(room) + " - Update Error: " + std::to_string(st));
                } else {
                    ++result.rooms;
                }
            } else {
                if (const int st = game.writes().write(file, op::Delete); st != status::Ok) {
                    result.errors = true;
                    log.line("Room: " + std::to_string(room) + " - Delete Error: " + std::to_string(st));
                } else {
                    ++result.rooms;
                }
            }

            // Moves on from the room just handled, so no other read of the room file may come
            // between the write and this call.
            const int st = file.call(rm, op::GetNext);
            if (st == status::EndOfFile)
                break;
            if (st != status::Ok) {
                // The walk cannot go on from here; the rest of the range is
                // left as it is.
                result.errors = true;
                // The number logged is the one after the last room handled, since the failed read
                // gave no key: after room 120 the line says 121, whether or not that room exists.
                log.line("Room: " + std::to_string(room + 1) + " - GET Error: " + std::to_string(st));
                break;
            }
            const RoomKeyRead next = keyInBuffer(file);
            // With the range 10 to 20 and rooms 10, 13 and 25 stored, the walk handles 10 and 13
            // and stops on reading 25. The test for a number that does not rise keeps the loop
            // from running on without end.
            if (next.map != range.map || next.room > range.last || next.room <= room)
                break;
            room = next.room;
            if (const auto t = std::chrono::steady_clock::now(); t - lastEvents >= EventInterval) {
                lastEvents = t;
                if (hooks.status)
                    hooks.status(2, std::to_string(room));
                prompter.processEvents();
            }
        }

        stoppedMidway = false;
        // Updates and deletes counted so far become final only here, so a failed commit takes the
        // whole count back to 0.
        if (const int done = writes.commit(); done != status::Ok) {
            result.errors = true;
            result.rooms = 0;
            log.line("Nothing written - Error: " + std::to_string(done));
        }
        // The panel is refreshed at intervals during the walk and may lag behind, so the last room
        // handled is shown once more.
        if (hooks.status)
            hooks.status(2, std::to_string(room));
        log.line("Complete - " + now());
        log.close();
        if (windowsOff) {
            hooks.enableWindows(true);
            windowsOff = false;
        }
        if (!result.errors)
            prompter.message("Complete!", MessageIcon::Information);
        else
            result.viewLog = prompter.askYesNo("Complete but had errors, view log?");
    });

    // A run-time error ended the job half way: its transaction was rolled
    // back as it went, so no room was changed.
    if (!ended && stoppedMidway) {
        result.errors = true;
        result.rooms = 0;
        log.line("Nothing written - Run-time error");
    }
    log.close();
    if (windowsOff)
        hooks.enableWindows(true);
    return result;
}

} // namespace

// Built on the room layout so that the offsets used by the copy in runJob fit the rooms being
// edited.
MassRoomValues::MassRoomValues() : values(layoutOf(RecordKind::Room)) {}

// Keeps the field's index rather than its name. Ticking a field twice lists it twice, and the job
// then copies the same bytes again.
void MassRoomValues::tick(std::string_view field)
{
    fields.push_back(values.layout().at(field));
}

// The %x and %X formats follow the program's current C locale, so the text differs from one
// setting to another and is no fixed format to parse.
std::string massRoomTimestamp()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char date[64] = {};
    char time[64] = {};
    std::strftime(date, sizeof date, "%x", &local);
    std::strftime(time, sizeof time, "%X", &local);
    return std::string(date) + " @ " + time;
}

MassRoomResult runMassRoomEdit(Game& game, Prompter& prompter, const MassRoomHooks& hooks,
                               const std::filesystem::path& log, const MassRoomRange& range,
                               const MassRoomValues& values)
{
    return runJob(game, prompter, hooks, log, range, JobKind::Edit, &values);
}

MassRoomResult runMassRoomDelete(Game& game, Prompter& prompter, const MassRoomHooks& hooks,
                                 const std::filesystem::path& log, const MassRoomRange& range)
{
    return runJob(game, prompter, hooks, log, range, JobKind::Delete, nullptr);
}

} // namespace gvt
