#pragma once

#include "core/editing/sequentialkind.h"

#include <cstdint>

namespace gvt {

// The key of a message: its number's four bytes, little-endian.
KeyBuffer messageKey(std::int32_t number);

// The Message editor: number, three lines; Goto and Insert by number.
SequentialKind messageEditorKind();

} // namespace gvt
