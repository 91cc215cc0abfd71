#pragma once

#include "core/editing/sequentialkind.h"

#include <cstdint>
#include <string_view>

namespace gvt {

class Outcome;

// The key of a bankbook: the leading 36 bytes of its row (BBS name, the
// unnamed field, shop number).
KeyBuffer bankbookKey(const WorkingRecord& bankbook);

// Lays a new bankbook into `out`: the name (stored bytes, cut to 30 and
// padded with NULs), the shop number read from `shopAnswer` through the
// unsigned-32 store, amount 1 and the unnamed field given. A shop number
// outside -32768 to 32767 throws RuntimeError 6 and leaves `out` as it was.
void makeNewBankbook(WorkingRecord& out, std::string_view name, std::string_view shopAnswer,
                     std::int32_t unnamed, Outcome* outcome);

// The Bankbook editor: name and shop shown, Amount edited; no Goto or
// Discard. The new bankbook of an insert is built apart from the working
// record, so a failed insert leaves nothing of it behind to be saved.
SequentialKind bankbookEditorKind();

} // namespace gvt
