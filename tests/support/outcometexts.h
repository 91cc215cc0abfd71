#pragma once

#include "core/base/outcome.h"

#include <string>
#include <vector>

namespace gvt::test {

// The texts an outcome would show, in order.
inline std::vector<std::string> texts(const Outcome& found)
{
    std::vector<std::string> out;
    for (const Report& r : found.reports())
        out.push_back(r.text);
    return out;
}

} // namespace gvt::test
