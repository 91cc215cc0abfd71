#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace gvt {

// The entries a list search selects, in order: at most two. Each selection
// runs the list click, so the caller makes them one after the other.
//
// The scan runs from `start` to the end. Normally it selects the first entry
// that matches. In "next" mode (the Right arrow, starting at the selected
// entry) it selects the first match, then goes on and selects the following
// match as well. Nothing matching selects nothing.
std::vector<std::size_t> listSearch(std::size_t count, std::size_t start, bool nextMode,
                                    const std::function<bool(std::size_t)>& matches);

// The part of an entry's text that the search compares: what follows the
// first space, without spaces at either end.
std::string_view searchName(std::string_view entryText);

} // namespace gvt
