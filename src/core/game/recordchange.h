#pragma once

#include "core/game/datfile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace gvt {

enum class ChangeKind {
    Inserted,
    Updated,
    Deleted,
    // Many records of the file changed at once (a bulk run): listeners read
    // again whatever of the file they show.
    Many,
};

// What one write did to a game file, as announced to every listener.
struct RecordChange {
    FileId file = FileId::Item;
    ChangeKind kind = ChangeKind::Updated;
    // The record's key 0 bytes (after the write; before it for a delete).
    // Empty for Many.
    std::string key;
    // The record's 32-bit "Number" field, for the kinds that have one.
    std::optional<std::int32_t> number;
};

} // namespace gvt
