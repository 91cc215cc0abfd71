#pragma once

#include "core/editing/sequentialkind.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace gvt {

// The longest command a new action may have: the stored field holds 29
// bytes, and the command must keep its terminating NUL to stay findable.
constexpr std::size_t ActionCommandLimit = 28;

// The key an action is fetched by: the command (stored bytes), one NUL,
// spaces to 30 bytes. It finds the action whose command is followed by a
// NUL, whatever bytes follow that.
KeyBuffer actionKey(std::string_view command);

// The stored Action field of a new command: the command, one NUL, spaces to
// 29 bytes.
std::string newActionField(std::string_view command);

// The Action editor: command, eleven texts; Goto and Insert by command.
SequentialKind actionEditorKind();

} // namespace gvt
