#pragma once

#include "core/references/worldrows.h"

#include <string>
#include <vector>

namespace gvt {

// One field that differs: its name and the values as the editors show them
// (texts decoded and quoted, choice names beside numbers). Bytes outside
// every named field come as one entry per run of changed bytes.
struct FieldChange {
    std::string field;
    std::string before;
    std::string after;
};

struct RecordDiff {
    enum class Change { Added, Removed, Changed };
    FileId file = FileId::Item;
    std::string record; // "3", "1/4", "Sysop"
    Change change = Change::Changed;
    std::string name; // an added or removed record's name, when it has one
    std::vector<FieldChange> fields;
};

struct GameDiff {
    std::vector<RecordDiff> records; // by kind, then in key order
    bool empty() const { return records.empty(); }
};

// Compares the files of `kinds` in two games record by record, matching
// records by their key. Reads nothing but the rows given.
GameDiff diffWorlds(const WorldRows& before, const WorldRows& after, const std::vector<FileId>& kinds);

// One line per added or removed record, and per changed field:
//   items 3 Name: "Dagger" -> "Long Dagger"
//   items 2501: added "New Item"
std::string diffText(const GameDiff& diff);
std::string diffJson(const GameDiff& diff);

} // namespace gvt
