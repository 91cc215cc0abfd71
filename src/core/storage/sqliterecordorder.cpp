// The key order of a file and the read-ahead of scans.
#include "core/storage/sqliterecordfile.h"

#include "core/storage/sqliteutil.h"
#include "core/storage/status.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace gvt {

using namespace sqlite;

namespace {
// The most rows an order makes room for before it reads them.
constexpr std::int64_t MaxReservedRows = std::int64_t{1} << 21;
} // namespace

void SqliteRecordFile::orderInsert(const std::string& sortKey, std::int64_t id)
{
    if (m_orderBuilt)
        m_order.insert(sortKey, id);
}

void SqliteRecordFile::orderErase(const std::string& sortKey, std::int64_t id)
{
    if (m_orderBuilt)
        m_order.erase(sortKey, id);
}

void SqliteRecordFile::forgetOrder()
{
    m_orderBuilt = false;
    m_order.reset(0);
    m_ahead.clear();
}

int SqliteRecordFile::dataVersion(std::int64_t& out)
{
    if (!m_dataVersionStmt && prepare("PRAGMA data_version", &m_dataVersionStmt) != SQLITE_OK)
        return status::IoError;
    const int rc = sqlite3_step(m_dataVersionStmt);
    out = rc == SQLITE_ROW ? sqlite3_column_int64(m_dataVersionStmt, 0) : 0;
    sqlite3_reset(m_dataVersionStmt);
    return rc == SQLITE_ROW ? status::Ok : statusOf(rc);
}

bool SqliteRecordFile::readAheadFresh() const
{
    return !m_ahead.empty() && std::chrono::steady_clock::now() - m_aheadTime < ReadAheadLife;
}

int SqliteRecordFile::currentOrder()
{
    // Another program's commit changes the file's data version (our own
    // writes do not: they keep the order up to date themselves). While a
    // scan's read-ahead is fresh its order stands with it, so a scan asks
    // once per run of rows rather than on every fetch. Nothing else can
    // write during our own transaction.
    if (m_orderBuilt && !m_inBatch && !m_inSnapshot && !m_inReadScope && !readAheadFresh())
        if (int st = forgetOrderIfChanged(); st != status::Ok)
            return st;
    return buildOrder();
}

int SqliteRecordFile::forgetOrderIfChanged()
{
    std::int64_t version = 0;
    if (int st = dataVersion(version); st != status::Ok)
        return st;
    if (version != m_dataVersion)
        forgetOrder();
    return status::Ok;
}

int SqliteRecordFile::buildOrder()
{
    if (m_orderBuilt)
        return status::Ok;
    // The order and the data version it stands for are read in one transaction.
    const bool own = sqlite3_get_autocommit(m_db) != 0;
    if (own && execute("BEGIN") != SQLITE_OK)
        return status::IoError;
    const int st = readOrder();
    if (own)
        execute("COMMIT");
    return st;
}

int SqliteRecordFile::readOrder()
{
    if (int st = dataVersion(m_dataVersion); st != status::Ok)
        return st;
    const KeyDefinition* k0 = m_keys.empty() ? nullptr : &m_keys.front();
    const auto width = static_cast<std::size_t>(k0 ? k0->length() : 0);
    m_order.reset(width);
    // Whole-file reads cost a few ms per 100,000 rows: the key is read from
    // its index where the column tells it (integers, joined segments), and
    // every row's sort key goes into one fixed-width slot without allocating.
    const bool fromColumn = k0 && (k0->columnKeepsOrder() || k0->segments().size() > 1);
    const bool multi = k0 && k0->segments().size() > 1;
    Stmt q;
    const char* sql = !k0          ? "SELECT NULL, id FROM data_t"
                      : fromColumn ? "SELECT key_0, id FROM data_t ORDER BY key_0"
                                   : "SELECT data, id FROM data_t";
    int rc = sqlite3_prepare_v2(m_db, sql, -1, &q.s, nullptr);
    if (rc != SQLITE_OK)
        return statusOf(rc);
    // Room for every row at once: a file's largest row id is at least its
    // row count, and equals it in a file written without deletes.
    if (Stmt top; sqlite3_prepare_v2(m_db, "SELECT max(id) FROM data_t", -1, &top.s, nullptr) == SQLITE_OK &&
                  sqlite3_step(top.s) == SQLITE_ROW)
        m_order.reserve(static_cast<std::size_t>(
            std::clamp<std::int64_t>(sqlite3_column_int64(top.s, 0), 0, MaxReservedRows)));
    std::vector<std::uint8_t> sortKey(width, 0);
    std::vector<std::uint8_t> raw(width, 0);
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        const std::int64_t id = sqlite3_column_int64(q.s, 1);
        if (fromColumn) {
            const int type = sqlite3_column_type(q.s, 0);
            const bool isNull = type == SQLITE_NULL || type == SQLITE_FLOAT;
            std::int64_t integer = 0;
            std::string_view bytes;
            if (type == SQLITE_INTEGER) {
                integer = sqlite3_column_int64(q.s, 0);
            } else if (multi && !isNull) {
                const auto* p = static_cast<const char*>(sqlite3_column_blob(q.s, 0));
                const int n = sqlite3_column_bytes(q.s, 0);
                if (p && n > 0)
                    bytes = std::string_view(p, static_cast<std::size_t>(n));
            }
            k0->sortKeyFromColumnInto(isNull, integer, bytes, acs(), sortKey.data());
        } else if (k0) {
            // A row shorter than the record reads as padded with zeros.
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(q.s, 0));
            const auto n = static_cast<std::size_t>(sqlite3_column_bytes(q.s, 0));
            std::size_t at = 0;
            for (const KeySegment& seg : k0->segments()) {
                for (std::size_t i = 0; i < static_cast<std::size_t>(seg.length); ++i) {
                    const std::size_t from = static_cast<std::size_t>(seg.offset) + i;
                    raw[at + i] = p && from < n ? p[from] : 0;
                }
                at += static_cast<std::size_t>(seg.length);
            }
            k0->sortKeyInto(raw.data(), acs(), false, sortKey.data());
        }
        m_order.append(sortKey.data(), id);
    }
    if (rc != SQLITE_DONE) {
        m_order.reset(width);
        return statusOf(rc);
    }
    m_order.finish();
    m_orderBuilt = true;
    return status::Ok;
}

int SqliteRecordFile::deliver(const std::uint8_t* row, std::size_t n, std::uint8_t* data,
                              std::uint32_t& dataLength, std::uint8_t* key, int keyLength) const
{
    // A row shorter than the record, or a fixed-length row longer than it, is
    // damage: delivering it would leave another record's bytes in the buffer
    // or hand over bytes no record holds.
    const auto recordLength = static_cast<std::size_t>(m_recordLength);
    if (!row || n < recordLength || (!m_variable && n != recordLength))
        return status::IoError;
    if (dataLength < n)
        return status::DataBufferTooShort;
    if (n > 0)
        std::memcpy(data, row, n);
    dataLength = static_cast<std::uint32_t>(n);
    if (key && !m_keys.empty()) {
        // Key 0's segments one after another, as far as the key buffer reaches.
        const auto room = static_cast<std::size_t>(keyLength);
        std::size_t at = 0;
        for (const KeySegment& s : m_keys.front().segments()) {
            if (at >= room)
                break;
            const std::size_t part = std::min(static_cast<std::size_t>(s.length), room - at);
            std::memcpy(key + at, row + s.offset, part);
            at += part;
        }
    }
    return status::Ok;
}

int SqliteRecordFile::readRow(std::int64_t id, std::vector<std::uint8_t>& row)
{
    sqlite3_stmt* s = m_selectById;
    sqlite3_bind_int64(s, 1, id);
    int rc = sqlite3_step(s);
    int result = status::Ok;
    if (rc == SQLITE_ROW) {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 0));
        row.assign(p, p + sqlite3_column_bytes(s, 0));
    } else {
        // A row the order lists but the file no longer holds.
        result = rc == SQLITE_DONE ? status::IoError : statusOf(rc);
    }
    sqlite3_reset(s);
    return result;
}

int SqliteRecordFile::current(std::vector<std::uint8_t>& row, std::string& key0)
{
    if (!m_hasCurrent)
        return status::NoCurrentRecord;
    if (m_inBatch && m_batchRowKept && m_batchRowId == m_posId)
        row = m_batchRow;
    else if (int st = readRow(m_posId, row); st != status::Ok)
        return st;
    key0.clear();
    if (!m_keys.empty()) {
        std::vector<std::uint8_t> padded(row);
        padded.resize(std::max(padded.size(), static_cast<std::size_t>(m_recordLength)), 0);
        key0 = m_keys.front().rawKey(padded.data());
    }
    return status::Ok;
}

bool SqliteRecordFile::aheadHolds(std::size_t index) const
{
    return !m_ahead.empty() && index >= m_aheadFirst && index < m_aheadFirst + m_ahead.size() &&
           std::chrono::steady_clock::now() - m_aheadTime < ReadAheadLife;
}

void SqliteRecordFile::fillAhead(std::size_t index, int direction)
{
    m_ahead.clear();
    m_aheadBytes.clear();
    const std::size_t slots = m_order.slotCount();
    std::size_t first = index, last = index;
    if (direction > 0)
        last = std::min(slots - 1, index + ReadAheadRows - 1);
    else
        first = index >= ReadAheadRows - 1 ? index - (ReadAheadRows - 1) : 0;
    // One read transaction for the whole run of rows: the file's lock is taken
    // and its change counter checked once instead of once per row. Places of
    // deleted rows get no row.
    const bool own = sqlite3_get_autocommit(m_db) != 0;
    if (own && execute("BEGIN") != SQLITE_OK)
        return;
    m_ahead.assign(last - first + 1, AheadRow{});
    std::size_t liveSlots[ReadAheadRows];
    std::size_t live = 0;
    for (std::size_t i = first; i <= last; ++i)
        if (m_order.live(i))
            liveSlots[live++] = i;
    const auto keep = [&](std::size_t slot, const void* p, std::size_t n) {
        m_ahead[slot - first] = AheadRow{m_aheadBytes.size(), n};
        const auto* bytes = static_cast<const std::uint8_t*>(p);
        m_aheadBytes.insert(m_aheadBytes.end(), bytes, bytes + n);
    };
    bool ok = true;
    // Rows stored in key order, the usual case, are read with one cursor
    // walking the table instead of a seek for each.
    bool consecutive = live > 0;
    for (std::size_t i = 1; consecutive && i < live; ++i)
        consecutive = m_order.id(liveSlots[i]) == m_order.id(liveSlots[i - 1]) + 1;
    if (consecutive &&
        (m_selectRange || prepare("SELECT id, data FROM data_t WHERE id >= ? AND id <= ? ORDER BY id",
                                  &m_selectRange) == SQLITE_OK)) {
        sqlite3_bind_int64(m_selectRange, 1, m_order.id(liveSlots[0]));
        sqlite3_bind_int64(m_selectRange, 2, m_order.id(liveSlots[live - 1]));
        std::size_t n = 0;
        while (n < live && sqlite3_step(m_selectRange) == SQLITE_ROW &&
               sqlite3_column_int64(m_selectRange, 0) == m_order.id(liveSlots[n])) {
            keep(liveSlots[n], sqlite3_column_blob(m_selectRange, 1),
                 static_cast<std::size_t>(sqlite3_column_bytes(m_selectRange, 1)));
            ++n;
        }
        sqlite3_reset(m_selectRange);
        ok = n == live;
    } else {
        for (std::size_t i = 0; ok && i < live; ++i) {
            ok = readRow(m_order.id(liveSlots[i]), m_aheadScratch) == status::Ok;
            if (ok)
                keep(liveSlots[i], m_aheadScratch.data(), m_aheadScratch.size());
        }
    }
    if (own)
        execute("COMMIT");
    if (!ok) {
        m_ahead.clear();
        return;
    }
    m_aheadFirst = first;
    m_aheadTime = std::chrono::steady_clock::now();
}

int SqliteRecordFile::fetchAt(std::size_t index, int direction, std::uint8_t* data, std::uint32_t& dataLength,
                              std::uint8_t* key, int keyLength)
{
    const std::int64_t id = m_order.id(index);
    std::vector<std::uint8_t> single;
    const std::uint8_t* row = nullptr;
    std::size_t length = 0;
    if (!m_inBatch) {
        if (!aheadHolds(index))
            fillAhead(index, direction);
        if (aheadHolds(index)) {
            const AheadRow& ahead = m_ahead[index - m_aheadFirst];
            row = m_aheadBytes.data() + ahead.offset;
            length = ahead.length;
        }
    }
    if (!row) {
        if (int st = readRow(id, single); st != status::Ok)
            return st;
        row = single.data();
        length = single.size();
    }
    if (int st = deliver(row, length, data, dataLength, key, keyLength); st != status::Ok)
        return st;
    m_hasPosition = m_hasCurrent = true;
    m_order.keyInto(index, m_posKey);
    m_posId = id;
    if (m_inBatch)
        keepCurrentRow(std::move(single));
    else
        m_batchRowKept = false;
    return status::Ok;
}

} // namespace gvt
