/*
 * Loads a file's description of itself from SQLite and decides whether it can be used.
 * readStoredLayout copies the values unjudged and fails only when a table cannot be read;
 * judgeLayout needs no database and collects the problems of those values. Values are narrowed to
 * int only after their ranges have been checked, and key definitions are built only from segments
 * that passed.
 */
#include "core/storage/storedlayout.h"

#include "core/storage/sqliteutil.h"
#include "core/storage/status.h"

#include <sqlite3.h>

#include <map>

namespace gvt {

using namespace sqlite;

namespace {

std::string num(std::int64_t v)
{
    return std::to_string(v);
}

bool within(std::int64_t v, std::int64_t lo, std::int64_t hi)
{
    return v >= lo && v <= hi;
}

} // namespace

bool readStoredLayout(sqlite3* db, StoredLayout& out, LayoutProblem& problem)
{
    // Clears what an earlier use left behind: the row count must start at 0 for the first row to
    // be taken, and segments are appended.
    out = StoredLayout{};
    {
        Stmt q;
        if (sqlite3_prepare_v2(db,
                               "SELECT record_length, page_length, variable_length_records, version, acs "
                               "FROM metadata_t",
                               -1, &q.s, nullptr) != SQLITE_OK) {
            problem = {status::NotAGameFile, "the metadata table cannot be read"};
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            // The first row is the one an open would use; the others only count.
            if (out.metadataRows++ > 0)
                continue;
            out.recordLength = sqlite3_column_int64(q.s, 0);
            out.pageLength = sqlite3_column_int64(q.s, 1);
            out.variableLength = sqlite3_column_int64(q.s, 2);
            out.version = sqlite3_column_int64(q.s, 3);
            out.acsPresent = sqlite3_column_type(q.s, 4) != SQLITE_NULL;
            // The true size is kept even when it is wrong, so that judgeLayout can name it, but
            // bytes are copied only when there are exactly 256. Code that uses acs can therefore
            // rely on it being empty or complete.
            if (out.acsPresent) {
                const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(q.s, 4));
                out.acsSize = sqlite3_column_bytes(q.s, 4);
                if (p && out.acsSize == 256)
                    out.acs.assign(p, p + 256);
            }
        }
        // Stepping can fail after some rows have arrived, so out may be partly filled when this
        // returns false.
        if (rc != SQLITE_DONE) {
            problem = {status::NotAGameFile, "the metadata table cannot be read"};
            return false;
        }
    }
    Stmt q;
    if (sqlite3_prepare_v2(db,
                           "SELECT number, segment, attributes, data_type, offset, length, null_value "
                           "FROM keys_t ORDER BY number, segment",
                           -1, &q.s, nullptr) != SQLITE_OK) {
        problem = {status::NotAGameFile, "the key table cannot be read"};
        return false;
    }
    int rc;
    // Rows arrive sorted by number and segment; the sequence test in judgeLayout compares
    // neighbours and depends on that order.
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        StoredSegment s;
        s.number = sqlite3_column_int64(q.s, 0);
        s.segment = sqlite3_column_int64(q.s, 1);
        s.attributes = sqlite3_column_int64(q.s, 2);
        s.dataType = sqlite3_column_int64(q.s, 3);
        s.offset = sqlite3_column_int64(q.s, 4);
        s.length = sqlite3_column_int64(q.s, 5);
        s.nullValue = sqlite3_column_int64(q.s, 6);
        out.segments.push_back(s);
    }
    if (rc != SQLITE_DONE) {
        problem = {status::NotAGameFile, "the key table cannot be read"};
        return false;
    }
    return true;
}

// Goes on after most problems so that one call reports as many as possible. keys may be null, and
// it is left untouched when there is any problem.
std::vector<LayoutProblem> judgeLayout(const StoredLayout& layout, std::vector<KeyDefinition>* keys)
{
    std::vector<LayoutProblem> problems;
    auto add = [&](int st, std::string text) { problems.push_back({st, std::move(text)}); };

    if (layout.metadataRows != 1)
        add(status::NotAGameFile,
            "the metadata table holds " + num(layout.metadataRows) + " rows instead of 1");
    // Without a row the other fields are only defaults, and judging them would add misleading
    // reports such as a record length of 0. With two or more rows the first is still judged.
    if (layout.metadataRows == 0)
        return problems;
    if (layout.version != 1 && layout.version != 2)
        add(status::NotAGameFile, "unknown version " + num(layout.version));
    if (!within(layout.recordLength, 1, MaxRecordLength))
        add(status::InvalidRecordLength,
            "record length " + num(layout.recordLength) + " is outside 1 to " + num(MaxRecordLength));
    if (layout.variableLength != 0 && layout.variableLength != 1)
        add(status::NotAGameFile,
            "variable-length flag " + num(layout.variableLength) + " is neither 0 nor 1");
    if (layout.acsPresent && layout.acsSize != 256)
        add(status::NotAGameFile,
            "alternate collating sequence of " + num(layout.acsSize) + " bytes instead of 256");

    if (layout.segments.empty())
        add(status::NumberOfKeys, "the file has no keys");
    if (static_cast<std::int64_t>(layout.segments.size()) > MaxKeySegments)
        add(status::NumberOfKeys, num(static_cast<std::int64_t>(layout.segments.size())) +
                                      " key segments, more than " + num(MaxKeySegments));

    // Groups the segments by key in ascending number, so the definitions come out in key order.
    std::map<std::int64_t, std::vector<KeySegment>> byNumber;
    // Once false it stays false: the remaining segments are still judged, but none is converted
    // any more. It starts false when the metadata has problems.
    bool segmentsSound = problems.empty();
    const StoredSegment* previous = nullptr;
    for (const StoredSegment& s : layout.segments) {
        const auto name = [&s] { return "key " + num(s.number) + " segment " + num(s.segment); };
        // The first segment must be 0 of key 0; each later one is the next segment of the same key
        // or segment 0 of the next key. So 0/0, 0/1, 1/0 passes, while 0/0, 0/2 reports key 0
        // segment 2. A repeated pair fails too.
        const bool inSequence = previous
                                    ? (s.number == previous->number && s.segment == previous->segment + 1) ||
                                          (s.number == previous->number + 1 && s.segment == 0)
                                    : s.number == 0 && s.segment == 0;
        // Moves on past a bad segment as well, so one gap is reported once: after 0/0, 0/2 the
        // segment 0/3 is in sequence again.
        previous = &s;
        if (!inSequence) {
            add(status::NumberOfKeys, name() + " is out of sequence (keys and segments count from 0)");
            segmentsSound = false;
        }
        if (!within(s.attributes, 0, 0xFFFF) || !within(s.dataType, 0, 0xFF) ||
            !within(s.nullValue, 0, 0xFF)) {
            add(status::NotAGameFile, name() + " has flags, type or null value out of range");
            segmentsSound = false;
        }
        // Length comes first, and a segment gets at most one of these two reports. In a record of
        // 100 bytes, offset 96 with length 4 ends exactly at 100 and passes; offset 97 does not.
        if (s.length < 1 || s.length > MaxRecordLength) {
            add(status::BadKeyLength, name() + " has length " + num(s.length));
            segmentsSound = false;
        } else if (s.offset < 0 || s.offset + s.length > layout.recordLength) {
            add(status::InvalidKeyPosition, name() + " at offset " + num(s.offset) + ", length " +
                                                num(s.length) + " lies outside the record of " +
                                                num(layout.recordLength) + " bytes");
            segmentsSound = false;
        }
        if (!segmentsSound)
            continue;
        // No cast here can lose anything: the fields were range-checked above, and at most 119
        // segments in sequence from 0 keep number and segment below 119.
        KeySegment k;
        k.number = static_cast<int>(s.number);
        k.segment = static_cast<int>(s.segment);
        k.attributes = static_cast<int>(s.attributes);
        k.dataType = static_cast<int>(s.dataType);
        k.offset = static_cast<int>(s.offset);
        k.length = static_cast<int>(s.length);
        k.nullValue = static_cast<int>(s.nullValue);
        byNumber[s.number].push_back(k);
    }
    if (!segmentsSound)
        return problems;
    std::vector<KeyDefinition> built;
    for (auto& [number, segments] : byNumber) {
        std::string error;
        KeyDefinition k = KeyDefinition::build(segments, &error);
        if (!error.empty()) {
            // A key that cannot be built does not stop the others from being tried, so each
            // reports its own error.
            add(status::NotAGameFile, "key " + num(number) + ": " + error);
            continue;
        }
        built.push_back(std::move(k));
    }
    if (keys && problems.empty())
        *keys = std::move(built);
    return problems;
}

} // namespace gvt
