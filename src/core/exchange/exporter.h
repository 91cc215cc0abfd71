#pragma once

#include "core/exchange/exchangerun.h"

#include <filesystem>

namespace gvt {

enum class ExportFormat { Text, Database };

struct ExportOptions {
    KindSet kinds{};
    KindRanges ranges{};
    ExportFormat format = ExportFormat::Text;
    std::filesystem::path folder;
};

// Writes the chosen kinds to the text files or the exchange database in the
// folder. Each file is written under a temporary name and put in place of
// the old one only when whole. True when the run completed and every kind
// was exported; false after a No, a kind that could not be read or a
// run-time error (each already shown).
bool runExport(Game& game, Prompter& prompter, const ExchangeHooks& hooks, const ExportOptions& options);

} // namespace gvt
