#pragma once

#include "core/game/datfile.h"
#include "core/records/referencefields.h"
#include "core/references/worldrows.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gvt {

enum class RefSeverity { Error, Warning };

// The checks, each with a switch of its own.
enum class RefCheck {
    Missing,        // a reference names no record (error)
    TextblockCycle, // textblock links that come back round (error)
    OneWayExit,     // an exit whose target room has no exit back (warning)
    UnreachableRoom // a room no exit of its map leads to (warning)
};
constexpr int RefCheckCount = 4;

// "missing", "cycle", "one-way", "unreachable".
const char* refCheckWord(RefCheck check);
RefSeverity severityOf(RefCheck check);

struct ReferenceCheckOptions {
    std::array<bool, RefCheckCount> checks{true, true, true, true};
    // The files whose records are checked; empty: all. Every file is still
    // read to find the records they point at.
    std::vector<FileId> kinds;

    bool on(RefCheck c) const { return checks[static_cast<std::size_t>(c)]; }
};

// One problem found.
struct ReferenceProblem {
    FileId file = FileId::Item; // the referring record's file
    std::string record;         // "3", "1/4" (map/room), "Sysop", "7 part 1"
    // Where the record stands, for opening it: its number (room: room
    // number, with `map`), or its name for users and bankbooks.
    std::int64_t number = 0;
    std::int32_t map = 0;
    std::string field;   // the field in the kind's layout ("Read Msg", "Exit 9")
    std::string target;  // "message 90001", "room 1/12"
    std::string problem; // "no such message"
    RefCheck check = RefCheck::Missing;
    RefSeverity severity = RefSeverity::Error;
    std::size_t row = 0; // the row's place in its file, for sorting
    int fieldIndex = 0;
};

// Checks every reference field of the records of `world` against the
// records that exist. Grouped by kind (the processing order of kinds), then
// in key order, then in field order. Reads nothing but `world`.
std::vector<ReferenceProblem> checkReferences(const WorldRows& world, const ReferenceCheckOptions& options);

// "items 3 Read Msg -> message 90001: no such message"; a warning's problem
// starts with "warning: ".
std::string problemLine(const ReferenceProblem& p);
// The same facts as a JSON array, one object per problem.
std::string problemsJson(const std::vector<ReferenceProblem>& problems);

// The kind word of a file, as the command line names it ("items").
const char* fileWord(FileId id);

// The files in the order reports and runs take kinds.
const std::vector<FileId>& kindOrder();

} // namespace gvt
