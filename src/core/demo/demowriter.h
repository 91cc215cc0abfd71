#pragma once

#include "core/demo/demolegacybytes.h"
#include "core/game/datfile.h"
#include "core/storage/recordmanager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gvt {

// Creates one game file through the record manager and fills it in a single
// transaction: the constructor creates, opens and begins; insert adds rows;
// finish commits and closes. A writer destroyed before finish rolls back.
// Failures throw DemoError naming the file and the status.
class DemoFileWriter {
  public:
    DemoFileWriter(RecordManager& manager, std::string path, FileId file);
    ~DemoFileWriter();
    DemoFileWriter(const DemoFileWriter&) = delete;
    DemoFileWriter& operator=(const DemoFileWriter&) = delete;

    // Inserts `row`, cut or padded to the record length.
    void insert(const std::vector<std::uint8_t>& row);
    // Rows inserted from now on get the bytes of a real game's file.
    void withLegacyBytes(std::uint32_t seed) { m_legacy.emplace(seed, m_file); }
    void finish();

    long long count() const { return m_count; }

  private:
    [[noreturn]] void fail(const char* what, int status) const;

    RecordManager& m_manager;
    std::string m_path;
    FileId m_file;
    int m_recordLength;
    std::optional<DemoLegacyBytes> m_legacy;
    PositionBlock m_pos;
    std::vector<std::uint8_t> m_keyBuffer;
    bool m_open = false;
    long long m_count = 0;
};

} // namespace gvt
