#pragma once

#include "core/game/datfile.h"

#include <cstdint>
#include <string_view>

namespace gvt {

class WorkingRecord;

// What a list editor's Insert does beyond a new number and name, per kind.

// The number an Insert answer names: its leading decimal value, except that
// monster and shop numbers must be typed as whole numbers (spaces around
// them allowed); other text is a type mismatch (RuntimeError 13). A class
// number goes through the unsigned-16 store.
std::int32_t insertNumber(FileId file, std::string_view answer);

// The fields a new record of the kind starts with, over the copy of the
// record shown: a new monster has none active.
void prepareNewRecord(FileId file, WorkingRecord& record);

} // namespace gvt
