#pragma once

#include "core/exchange/exchangerun.h"

namespace gvt {

struct DeleteOptions {
    KindSet kinds{};
    KindRanges ranges{}; // `all` false: the numbers From to To
};

// After "Are you sure you want to delete the selected records?" answered
// Yes: deletes every record of each chosen kind, or those numbered in its
// range. Ends with "Deletion Complete.", followed by a line for each kind
// where deletes failed. True when nothing failed.
bool runDelete(Game& game, Prompter& prompter, const ExchangeHooks& hooks, const DeleteOptions& options);

} // namespace gvt
