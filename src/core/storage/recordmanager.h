#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gvt {

class SqliteRecordFile;

// Owned by one open file and handed to every call on it.
struct PositionBlock {
    std::array<std::uint8_t, 128> bytes{};
};

// One segment of a key definition.
struct KeySegment {
    int number = 0;     // key number, from 0
    int segment = 0;    // index within its key
    int attributes = 0; // key flags
    int dataType = 0;   // extended type code
    int offset = 0;     // 0-based offset in the record
    int length = 0;
    int nullValue = 0;
};

// What `stat` shows of an open file.
struct FileInfo {
    int recordLength = 0;
    int pageLength = 0;
    long long recordCount = 0;
    bool variableLength = false;
    std::vector<KeySegment> segments;
};

// The record manager: every game file is reached through call(), with the
// call shape and status codes of the host's record manager. Each file is an
// SQLite database in the host emulator's layout.
class RecordManager {
  public:
    RecordManager();
    ~RecordManager();
    RecordManager(const RecordManager&) = delete;
    RecordManager& operator=(const RecordManager&) = delete;

    // operation, position block, data buffer, data length (set to the buffer
    // size before the call; a fetch sets it to the record's length), key
    // buffer, key length (the key buffer's size), key number.
    int call(int operation, PositionBlock& pos, void* data, std::uint32_t& dataLength, void* keyBuffer,
             int keyLength, int keyNumber);

    // Long runs: every write on the file between begin and commit lands in
    // one transaction. Rollback drops them all.
    int beginBatch(PositionBlock& pos);
    int commitBatch(PositionBlock& pos);
    int rollbackBatch(PositionBlock& pos);

    // Reads between begin and end see the file as it stood at begin (one read
    // transaction); another program's writes wait until the end.
    int beginSnapshot(PositionBlock& pos);
    int endSnapshot(PositionBlock& pos);

    // Reads between begin and end (nested pairs count as one) share one read
    // transaction per file they touch: one lock and one view of each file
    // instead of one per call. A write on a file ends its share first. Keep
    // a scope short: another program cannot write a file while it lasts.
    void beginReadScope() { ++m_readScopes; }
    void endReadScope();

    int fileInfo(const PositionBlock& pos, FileInfo& info);
    // The same without counting the records (recordCount stays 0).
    int fileLayout(const PositionBlock& pos, FileInfo& info);

    // Why the last open refused a file, when its status alone does not say
    // (a record length out of range, a key outside the record, ...); empty
    // otherwise.
    const std::string& openProblem() const { return m_openProblem; }
    // The stored bytes of the file's current record and its key 0 bytes,
    // read without moving the position (the write path keeps the row before
    // and after each write).
    int currentRow(const PositionBlock& pos, std::vector<std::uint8_t>& row, std::string& key0);

    // The file that stands for a game file's path: the upper-cased name with
    // the extension ".DB", looked up in the folder without regard to case.
    static std::string storagePath(const std::string& path, bool* exists = nullptr);

    // The data buffer that create (operation 14) takes for a new file: 16
    // bytes about the file, then 16 bytes for each key segment.
    static std::vector<std::uint8_t> createDefinition(int recordLength, int pageSize,
                                                      const std::vector<KeySegment>& segments,
                                                      int fileFlags = 0);

    // Milliseconds a call waits for a file locked by another process.
    void setBusyTimeout(int ms) { m_busyTimeoutMs = ms; }

  private:
    SqliteRecordFile* fileFor(const PositionBlock& pos);
    int open(PositionBlock& pos, const void* keyBuffer, int keyLength);
    int create(const void* data, std::uint32_t dataLength, const void* keyBuffer, int keyLength);

    std::vector<std::unique_ptr<SqliteRecordFile>> m_files; // index = handle - 1
    // A handle's serial, so a position block of a closed file never reaches
    // a file opened later in the same slot.
    std::vector<std::uint32_t> m_serials;
    std::uint32_t m_nextSerial = 1;
    int m_busyTimeoutMs = 500;
    int m_readScopes = 0;
    std::string m_openProblem;
};

// A read scope for as long as the object lives.
class ReadScope {
  public:
    explicit ReadScope(RecordManager& rm) : m_rm(rm) { m_rm.beginReadScope(); }
    ~ReadScope() { end(); }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
    // Ends the scope early (before a message waits for the person).
    void end()
    {
        if (m_open)
            m_rm.endReadScope();
        m_open = false;
    }

  private:
    RecordManager& m_rm;
    bool m_open = true;
};

} // namespace gvt
