#pragma once

#include "core/game/kindtraits.h"
#include "core/records/recordlayout.h"
#include "core/storage/recordmanager.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gvt {

// One open game file: path, position block, record buffer of fixed capacity
// and key area. Shared by every window and run that touches the file.
class DatFile {
  public:
    explicit DatFile(const FileDef& def);

    const FileDef& def() const { return *m_def; }
    FileId id() const { return m_def->id; }
    const char* kindWord() const { return m_def->kindWord; }
    std::uint32_t capacity() const { return m_def->capacity; }

    std::string path;
    PositionBlock pos;
    std::vector<std::uint8_t> buffer; // capacity bytes
    std::array<std::uint8_t, 256> keyArea{};

    // One call with the record buffer at full capacity and the key area.
    // Reads only: an insert, update or delete is refused (status 1) here, as
    // every write goes through the write path, which announces and journals
    // it.
    int call(RecordManager& rm, int operation);
    // The same with a key buffer of the caller's, `keyLength` its true size;
    // a fetch writes the key found into it.
    int call(RecordManager& rm, int operation, void* key, int keyLength);
    // A key the caller keeps as it is: the record manager works on a copy.
    int call(RecordManager& rm, int operation, const void* key, int keyLength);

  private:
    const FileDef* m_def;
};

} // namespace gvt
