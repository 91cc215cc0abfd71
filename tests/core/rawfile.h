/*
 * Lets a test reach beneath RecordManager into the SQLite database that stores a game file, to
 * alter it with SQL or read back raw rows and integer columns. The connection lasts as long as the
 * object and cannot be copied, so it is closed once.
 */
#pragma once

#include "core/storage/recordmanager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gvt::test {

// Runs SQL on a game file's storage through a connection of its own.
class RawFile {
  public:
    // Opened without the create flag, so a wrong path does not leave a new, empty database behind.
    explicit RawFile(const std::string& gamePath)
    {
        sqlite3_open_v2(RecordManager::storagePath(gamePath).c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawFile() { sqlite3_close_v2(m_db); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    void exec(const std::string& sql)
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
    }
    // The stored row whose key 0 is `number`.
    std::vector<std::uint8_t> row(std::int64_t number)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT data FROM data_t WHERE key_0 = ?", -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, number);
        std::vector<std::uint8_t> out;
        // The bytes are copied out before the statement is finalized, which ends the life of the
        // column's pointer. With no matching row the result is empty.
        if (sqlite3_step(s) == SQLITE_ROW) {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 0));
            out.assign(p, p + sqlite3_column_bytes(s, 0));
        }
        sqlite3_finalize(s);
        return out;
    }
    std::vector<std::int64_t> column(const std::string& sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr);
        std::vector<std::int64_t> out;
        while (sqlite3_step(s) == SQLITE_ROW)
            out.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        return out;
    }

  private:
    sqlite3* m_db = nullptr;
};

} // namespace gvt::test
