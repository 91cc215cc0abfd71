#pragma once

#include "core/storage/keydefinition.h"
#include "core/storage/keyorder.h"
#include "core/storage/recordmanager.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gvt {

// One open game file: an SQLite database in the host emulator's layout,
// with a current position along key 0.
class SqliteRecordFile {
  public:
    ~SqliteRecordFile();
    SqliteRecordFile(const SqliteRecordFile&) = delete;
    SqliteRecordFile& operator=(const SqliteRecordFile&) = delete;

    // Opens the database file (already resolved to its storage path).
    // `problem` receives what is wrong with a file the open refuses for its
    // content.
    static int open(const std::string& dbPath, int busyTimeoutMs, std::unique_ptr<SqliteRecordFile>& out,
                    std::string* problem = nullptr);
    // Writes a new database at dbPath (replacing any) from its record length and
    // key segments.
    static int create(const std::string& dbPath, int recordLength, int pageLength, bool variableLength,
                      const std::vector<KeySegment>& segments);
    // Gives a database that holds no records yet pages of `bytes` (a power
    // of two from 512 to 65536) instead of SQLite's default 4096: files of
    // long rows take far less room with larger pages.
    static int setPageSize(const std::string& dbPath, int bytes);

    int insert(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key, int keyLength);
    int update(const std::uint8_t* data, std::uint32_t dataLength);
    int remove();
    int getEqual(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key, int keyLength);
    int getFirst(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key, int keyLength);
    int getLast(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key, int keyLength);
    int getNext(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key, int keyLength);
    int getPrevious(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key, int keyLength);

    int beginBatch();
    int commitBatch();
    int rollbackBatch();

    // A run of reads that sees the file as it stood at its start: one read
    // transaction, so another program's writes land before or after it.
    int beginSnapshot();
    int endSnapshot();

    // A read scope's transaction: opened at the scope's first read of the
    // file, closed at the scope's end or before a write.
    int joinReadScope();
    void leaveReadScope();

    int info(FileInfo& out, bool countRecords);
    // The stored row of the current record and its key 0 bytes.
    int current(std::vector<std::uint8_t>& row, std::string& key0);

  private:
    SqliteRecordFile() = default;

    int load(int busyTimeoutMs);
    int readSchema();
    int prepare(const std::string& sql, sqlite3_stmt** stmt);
    int prepareStatements();
    int prepareWrites();
    int buildOrder();
    int readOrder();
    // The order, rebuilt first when another connection has changed the file.
    int currentOrder();
    int dataVersion(std::int64_t& out);
    // Drops the key order when another connection has committed since it
    // was read.
    int forgetOrderIfChanged();
    bool readAheadFresh() const;
    bool rowExists(std::int64_t id);
    int deliver(const std::uint8_t* row, std::size_t n, std::uint8_t* data, std::uint32_t& dataLength,
                std::uint8_t* key, int keyLength) const;
    int readRow(std::int64_t id, std::vector<std::uint8_t>& row);
    // `direction` says which way a scan goes, for the read-ahead.
    int fetchAt(std::size_t index, int direction, std::uint8_t* data, std::uint32_t& dataLength,
                std::uint8_t* key, int keyLength);
    bool aheadHolds(std::size_t index) const;
    void fillAhead(std::size_t index, int direction);
    void orderInsert(const std::string& sortKey, std::int64_t id);
    void orderErase(const std::string& sortKey, std::int64_t id);
    void forgetOrder();
    std::vector<std::uint8_t> recordFrom(const std::uint8_t* data, std::uint32_t dataLength) const;
    int bindKeys(sqlite3_stmt* stmt, int firstParam, const std::uint8_t* record);
    int execute(const char* sql);
    int statusOf(int sqliteCode) const;
    const std::uint8_t* acs() const { return m_acs.size() == 256 ? m_acs.data() : nullptr; }
    bool keyTooShort(int keyLength) const;

    sqlite3* m_db = nullptr;
    std::string m_problem; // why the open refused the file
    int m_recordLength = 0;
    int m_version = 0;
    int m_pageLength = 4096;
    bool m_variable = false;
    std::vector<std::uint8_t> m_acs;
    std::vector<KeyDefinition> m_keys;

    sqlite3_stmt* m_selectById = nullptr;
    sqlite3_stmt* m_selectEqual = nullptr;
    sqlite3_stmt* m_selectRange = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_update = nullptr;
    sqlite3_stmt* m_updateData = nullptr; // the row's bytes alone, its keys as they are
    sqlite3_stmt* m_delete = nullptr;
    std::vector<sqlite3_stmt*> m_maxKey; // per key; null unless autoincrement

    bool m_orderBuilt = false;
    // The file's data version when the order was built; another connection's
    // commit changes it.
    std::int64_t m_dataVersion = -1;
    sqlite3_stmt* m_dataVersionStmt = nullptr;
    KeyOrder m_order; // key 0 order: (sort key, id)

    // The position: the current record, or where a deleted one stood.
    bool m_hasPosition = false;
    bool m_hasCurrent = false;
    std::string m_posKey;
    std::int64_t m_posId = 0;

    bool m_inBatch = false;
    bool m_inSnapshot = false;
    int m_snapshotDepth = 0;
    bool m_inReadScope = false;

    // The stored bytes of the current record as a batch last read or wrote
    // them. Nothing else writes the file while the batch lasts, so the rows
    // before and after each write of a long run are known without reading
    // them again.
    void keepCurrentRow(std::vector<std::uint8_t> row);
    // True when the current record is known as stored and `rec` holds the
    // same bytes in every key segment: its key columns stand as they are.
    bool keysAsKept(const std::vector<std::uint8_t>& rec) const;
    std::vector<std::uint8_t> m_batchRow;
    std::int64_t m_batchRowId = 0;
    bool m_batchRowKept = false;

    // Rows read ahead of a scan in one read transaction. They serve the
    // following fetches for a moment only, so an editor that waits between
    // moves always reads the file afresh.
    static constexpr std::size_t ReadAheadRows = 128;
    static constexpr std::chrono::milliseconds ReadAheadLife{50};
    // Each row's place in m_aheadBytes, one per slot from m_aheadFirst (a
    // dead slot's row is empty). The bytes keep their room from one run of
    // rows to the next.
    struct AheadRow {
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    std::vector<AheadRow> m_ahead;
    std::vector<std::uint8_t> m_aheadBytes;
    std::vector<std::uint8_t> m_aheadScratch;
    std::size_t m_aheadFirst = 0;
    std::chrono::steady_clock::time_point m_aheadTime;
};

} // namespace gvt
