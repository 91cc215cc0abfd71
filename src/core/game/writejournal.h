#pragma once

#include "core/game/rowchange.h"

namespace gvt {

// Keeps what the write path wrote (the undo history). Writes between
// beginRun and endRun belong together; endRun(false) means they were rolled
// back and never reached the file.
class WriteJournal {
  public:
    virtual ~WriteJournal() = default;
    virtual void written(RowChange change) = 0;
    virtual void beginRun() = 0;
    virtual void endRun(bool kept) = 0;
    // The game was opened or closed: what was kept no longer applies.
    virtual void clear() = 0;
};

} // namespace gvt
