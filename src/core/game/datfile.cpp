/*
 * Sends record manager calls for one file with its own position block and buffer. Each overload
 * ends in the one taking a writable key, so its refusal of writes covers them all.
 */
#include "core/game/datfile.h"

#include "core/storage/status.h"

#include <array>
#include <vector>

namespace gvt {

DatFile::DatFile(const FileDef& def) : buffer(def.capacity, 0), m_def(&def) {}

int DatFile::call(RecordManager& rm, int operation)
{
    return call(rm, operation, static_cast<void*>(keyArea.data()), static_cast<int>(keyArea.size()));
}

int DatFile::call(RecordManager& rm, int operation, void* key, int keyLength)
{
    if (operation == op::Insert || operation == op::Update || operation == op::Delete)
        return status::InvalidOperation;
    // Set afresh, so each call offers the full capacity.
    std::uint32_t length = capacity();
    return rm.call(operation, pos, buffer.data(), length, key, keyLength, 0);
}

int DatFile::call(RecordManager& rm, int operation, const void* key, int keyLength)
{
    std::vector<std::uint8_t> copy;
    if (key && keyLength > 0)
        copy.assign(static_cast<const std::uint8_t*>(key), static_cast<const std::uint8_t*>(key) + keyLength);
    // An empty key goes on as null, with keyLength unchanged.
    return call(rm, operation, copy.empty() ? nullptr : static_cast<void*>(copy.data()), keyLength);
}

} // namespace gvt
