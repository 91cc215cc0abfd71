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

std::size_t SqliteRecordFile::lowerBound(const std::string& sortKey, std::int64_t id) const
{
    auto it = std::lower_bound(m_order.begin(), m_order.end(),
                               std::pair<const std::string&, std::int64_t>(sortKey, id),
                               [](const Entry& e, const std::pair<const std::string&, std::int64_t>& v) {
                                   int c = e.sortKey.compare(v.first);
                                   return c < 0 || (c == 0 && e.id < v.second);
                               });
    return static_cast<std::size_t>(it - m_order.begin());
}

void SqliteRecordFile::orderInsert(const std::string& sortKey, std::int64_t id)
{
    if (!m_orderBuilt)
        return;
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(lowerBound(sortKey, id)),
                   Entry{sortKey, id});
}

void SqliteRecordFile::orderErase(const std::string& sortKey, std::int64_t id)
{
    if (!m_orderBuilt)
        return;
    std::size_t i = lowerBound(sortKey, id);
    if (i < m_order.size() && m_order[i].id == id && m_order[i].sortKey == sortKey)
        m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(i));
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
    if (m_orderBuilt && !m_inBatch && !m_inSnapshot && !readAheadFresh())
        if (int st = forgetOrderIfChanged(); st != status::Ok)
            return st;
    return buildOrder();
}

int SqliteRecordFile::forgetOrderIfChanged()
{
    std::int64_t version = 0;
    if (int st = dataVersion(version); st != status::Ok)
        return st;
    if (version != m_dataVersion) {
        m_orderBuilt = false;
        m_order.clear();
        m_ahead.clear();
    }
    return status::Ok;
}

int SqliteRecordFile::buildOrder()
{
    if (m_orderBuilt)
        return status::Ok;
    m_order.clear();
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
    Stmt q;
    const bool fromColumn =
        !m_keys.empty() && (m_keys.front().columnKeepsOrder() || m_keys.front().segments().size() > 1);
    const char* sql = m_keys.empty() ? "SELECT NULL, id FROM data_t"
                      : fromColumn   ? "SELECT key_0, id FROM data_t ORDER BY key_0"
                                     : "SELECT data, id FROM data_t";
    int rc = sqlite3_prepare_v2(m_db, sql, -1, &q.s, nullptr);
    if (rc != SQLITE_OK)
        return statusOf(rc);
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        Entry e;
        e.id = sqlite3_column_int64(q.s, 1);
        if (fromColumn) {
            e.sortKey = m_keys.front().sortKeyFromColumn(readColumn(q.s, 0), acs());
        } else if (!m_keys.empty()) {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(q.s, 0));
            const int n = sqlite3_column_bytes(q.s, 0);
            std::vector<std::uint8_t> rec(static_cast<std::size_t>(std::max(n, m_recordLength)), 0);
            if (p && n > 0)
                std::memcpy(rec.data(), p, static_cast<std::size_t>(n));
            e.sortKey = m_keys.front().sortKeyFromRaw(m_keys.front().rawKey(rec.data()), acs());
        }
        m_order.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) {
        m_order.clear();
        return statusOf(rc);
    }
    std::sort(m_order.begin(), m_order.end(), [](const Entry& a, const Entry& b) {
        int c = a.sortKey.compare(b.sortKey);
        return c < 0 || (c == 0 && a.id < b.id);
    });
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
        const KeyDefinition& k0 = m_keys.front();
        const std::string raw = k0.rawKey(row);
        std::memcpy(key, raw.data(), std::min<std::size_t>(raw.size(), static_cast<std::size_t>(keyLength)));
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
    if (int st = readRow(m_posId, row); st != status::Ok)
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
    std::size_t first = index, last = index;
    if (direction > 0)
        last = std::min(m_order.size() - 1, index + ReadAheadRows - 1);
    else
        first = index >= ReadAheadRows - 1 ? index - (ReadAheadRows - 1) : 0;
    // One read transaction for the whole run of rows: the file's lock is taken
    // and its change counter checked once instead of once per row.
    const bool own = sqlite3_get_autocommit(m_db) != 0;
    if (own && execute("BEGIN") != SQLITE_OK)
        return;
    std::vector<std::vector<std::uint8_t>> rows(last - first + 1);
    bool ok = true;
    // Rows stored in key order, the usual case, are read with one cursor
    // walking the table instead of a seek for each.
    bool consecutive = true;
    for (std::size_t i = first + 1; consecutive && i <= last; ++i)
        consecutive = m_order[i].id == m_order[i - 1].id + 1;
    if (consecutive &&
        (m_selectRange || prepare("SELECT id, data FROM data_t WHERE id >= ? AND id <= ? ORDER BY id",
                                  &m_selectRange) == SQLITE_OK)) {
        sqlite3_bind_int64(m_selectRange, 1, m_order[first].id);
        sqlite3_bind_int64(m_selectRange, 2, m_order[last].id);
        std::size_t n = 0;
        while (n < rows.size() && sqlite3_step(m_selectRange) == SQLITE_ROW &&
               sqlite3_column_int64(m_selectRange, 0) == m_order[first + n].id) {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_selectRange, 1));
            rows[n++].assign(p, p + sqlite3_column_bytes(m_selectRange, 1));
        }
        sqlite3_reset(m_selectRange);
        ok = n == rows.size();
    } else {
        for (std::size_t i = first; ok && i <= last; ++i)
            ok = readRow(m_order[i].id, rows[i - first]) == status::Ok;
    }
    if (own)
        execute("COMMIT");
    if (!ok)
        return;
    m_ahead = std::move(rows);
    m_aheadFirst = first;
    m_aheadTime = std::chrono::steady_clock::now();
}

int SqliteRecordFile::fetchAt(std::size_t index, int direction, std::uint8_t* data, std::uint32_t& dataLength,
                              std::uint8_t* key, int keyLength)
{
    const Entry& e = m_order[index];
    std::vector<std::uint8_t> single;
    const std::vector<std::uint8_t>* row = nullptr;
    if (!m_inBatch) {
        if (!aheadHolds(index))
            fillAhead(index, direction);
        if (aheadHolds(index))
            row = &m_ahead[index - m_aheadFirst];
    }
    if (!row) {
        if (int st = readRow(e.id, single); st != status::Ok)
            return st;
        row = &single;
    }
    if (int st = deliver(row->data(), row->size(), data, dataLength, key, keyLength); st != status::Ok)
        return st;
    m_hasPosition = m_hasCurrent = true;
    m_posKey = e.sortKey;
    m_posId = e.id;
    return status::Ok;
}

} // namespace gvt
