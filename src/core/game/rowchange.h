#pragma once

#include "core/game/recordchange.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gvt {

// One write as the write path saw it: the stored row and key 0 bytes before
// and after. An insert has no row before, a delete none after.
struct RowChange {
    FileId file = FileId::Item;
    ChangeKind kind = ChangeKind::Updated;
    std::string keyBefore;
    std::string keyAfter;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
    // An editor's save of a record nothing was typed into (its text fields
    // laid out anew): no step of its own.
    bool incidental = false;

    std::size_t bytes() const
    {
        return sizeof(RowChange) + keyBefore.size() + keyAfter.size() + before.size() + after.size();
    }
};

} // namespace gvt
