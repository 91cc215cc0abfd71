#pragma once

#include "core/records/recordlayout.h"

#include <optional>
#include <string_view>

namespace gvt {

// The command line's word for a kind ("races", "bankbooks", ...); exact,
// lower case. The bankbook key is no kind of its own there and has no word.
std::optional<RecordKind> kindFromDumpName(std::string_view name);

// The word kindFromDumpName accepts for `kind`; "bankbookkey" for the
// bankbook key, which it does not accept.
const char* dumpName(RecordKind kind);

} // namespace gvt
