#pragma once

#include "core/game/datfile.h"
#include "core/storage/recordmanager.h"

namespace gvt::test {

// An insert, update or delete of the file's record buffer made beside the
// write path, as another program (or a fixture laying out a game) makes it:
// nothing is announced and the undo history does not see it.
inline int writeUnannounced(RecordManager& rm, DatFile& file, int operation)
{
    std::uint32_t length = file.capacity();
    return rm.call(operation, file.pos, file.buffer.data(), length, file.keyArea.data(),
                   static_cast<int>(file.keyArea.size()), 0);
}

} // namespace gvt::test
