#pragma once

#include "core/storage/keydefinition.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace gvt {

// A key segment as a file stores it, read at full width so that no value
// wraps before it is judged.
struct StoredSegment {
    std::int64_t number = 0;
    std::int64_t segment = 0;
    std::int64_t attributes = 0;
    std::int64_t dataType = 0;
    std::int64_t offset = 0;
    std::int64_t length = 0;
    std::int64_t nullValue = 0;
};

// What a file says about itself: its metadata row(s) and key definitions.
struct StoredLayout {
    std::int64_t metadataRows = 0;
    std::int64_t recordLength = 0;
    std::int64_t pageLength = 0;
    std::int64_t variableLength = 0;
    std::int64_t version = 0;
    bool acsPresent = false;
    std::int64_t acsSize = 0;
    std::vector<std::uint8_t> acs;
    std::vector<StoredSegment> segments;
};

// One thing wrong with a file, with the status an open answers for it.
struct LayoutProblem {
    int status = 0;
    std::string text;
};

// The largest record the host's files can describe: their record length is
// a 16-bit number.
constexpr std::int64_t MaxRecordLength = 65535;
// The host's limit on key segments per file.
constexpr std::int64_t MaxKeySegments = 119;

// Reads metadata_t and keys_t. False with a problem when the tables cannot be read.
bool readStoredLayout(sqlite3* db, StoredLayout& out, LayoutProblem& problem);

// Every problem of a stored layout, in 64-bit arithmetic; empty when the file
// can be used. On success `keys` holds the key definitions.
std::vector<LayoutProblem> judgeLayout(const StoredLayout& layout, std::vector<KeyDefinition>* keys);

} // namespace gvt
