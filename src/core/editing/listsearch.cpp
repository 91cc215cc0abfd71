/*
 * Decides which entries a list search selects, from indexes and a match callback alone, and cuts
 * the comparable name out of an entry's text.
 */
#include "core/editing/listsearch.h"

namespace gvt {

std::vector<std::size_t> listSearch(std::size_t count, std::size_t start, bool nextMode,
                                    const std::function<bool(std::size_t)>& matches)
{
    std::vector<std::size_t> selected;
    for (std::size_t i = start; i < count; ++i) {
        if (!matches(i))
            continue;
        selected.push_back(i);
        if (!nextMode)
            break;
        // Makes the next match the last one: from start 2 with matches at 2, 5 and 7, next mode
        // gives 2 and 5.
        nextMode = false;
    }
    return selected;
}

std::string_view searchName(std::string_view entryText)
{
    const auto space = entryText.find(' ');
    if (space == std::string_view::npos)
        return {};
    std::string_view name = entryText.substr(space + 1);
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    return name;
}

} // namespace gvt
