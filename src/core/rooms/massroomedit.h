#pragma once

#include "core/records/workingrecord.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gvt {

class Game;
class Prompter;

// The log of the last mass room job, in the program's folder.
inline constexpr const char* MassRoomLogName = "GVT-MassRoomEditor.log";

// The rooms of one map from the first to the last room number, both included.
struct MassRoomRange {
    std::int32_t map = 1;
    std::int32_t first = 1;
    std::int32_t last = 2;
};

// The fields a mass edit sets, with their values laid out in a room record.
struct MassRoomValues {
    MassRoomValues();
    WorkingRecord values;
    // Indexes in the room layout of the fields to set.
    std::vector<int> fields;
    // Adds a field by name (values are set in `values` by the caller).
    void tick(std::string_view field);
};

// What a mass room job asks of the program around it; each may be empty.
struct MassRoomHooks {
    // Closes every window but the one named; false when one stays open.
    std::function<bool(const std::string& formName)> unloadAllExcept;
    // Switches the main window and the job window's Go and Close off while
    // the job runs, and on again.
    std::function<void(bool enabled)> enableWindows;
    // The job window's status panels 1 and 2.
    std::function<void(int panel, const std::string& text)> status;
    // "Date @ time" as the log writes it; the local short formats when empty.
    std::function<std::string()> now;
};

struct MassRoomResult {
    bool ran = false;       // the job got past its questions and the first room
    bool errors = false;    // a read, write or delete failed; the log says which
    bool viewLog = false;   // the person asked to see the log
    std::int64_t rooms = 0; // rooms written or deleted
};

// "&Go": sets the ticked fields in every existing room of the range, each
// other field staying as stored. The job reads, writes and logs as trying
// every number of the range would, in time that grows with the rooms that
// exist there. Writes land in one transaction and are one undo step.
MassRoomResult runMassRoomEdit(Game& game, Prompter& prompter, const MassRoomHooks& hooks,
                               const std::filesystem::path& log, const MassRoomRange& range,
                               const MassRoomValues& values);

// "Delete Range": deletes every existing room of the range.
MassRoomResult runMassRoomDelete(Game& game, Prompter& prompter, const MassRoomHooks& hooks,
                                 const std::filesystem::path& log, const MassRoomRange& range);

// "Date @ time" in the local short date and time formats.
std::string massRoomTimestamp();

} // namespace gvt
