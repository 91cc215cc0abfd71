#pragma once

#include "core/storage/recordmanager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gvt {

// One problem a deep check found in a file: at a record (its position, the
// row id) or in the file as a whole (position -1).
struct StorageProblem {
    std::int64_t position = -1;
    std::string text;
};

// What a deep check learned of a file's layout, for checks of its own kind.
struct StorageFacts {
    bool layoutRead = false;
    std::int64_t recordLength = 0;
    bool variableLength = false;
    std::vector<KeySegment> segments; // as stored, when their values fit
};

// Reads the database file at dbPath without writing anything and reports
// every problem: the schema, the metadata and key definitions, each row's
// length, each key column against the value computed from the record, the
// uniqueness of unique keys and SQLite's own integrity check.
std::vector<StorageProblem> checkStorageFile(const std::string& dbPath, StorageFacts* facts = nullptr);

} // namespace gvt
