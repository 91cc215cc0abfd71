#pragma once

#include "core/exchange/exchangerun.h"

#include <filesystem>
#include <functional>

namespace gvt {

enum class ExistingRecords { Skip, Update };
enum class ImportLogging { All, ErrorsAndSkips, ErrorsOnly };

struct ImportOptions {
    KindSet kinds{};
    std::filesystem::path folder;
    ExistingRecords existing = ExistingRecords::Skip;
    ImportLogging logging = ImportLogging::All;
    // Shows the log in the person's own program; empty: the run does not
    // offer to (the command line).
    std::function<void(const std::filesystem::path&)> showLog;
};

// After "Are you sure you want to continue?" answered Yes: reads the chosen
// kinds' tables from the exchange database in the folder and inserts,
// updates or skips each row's record, logging every outcome to the import
// log beside it. True when the run completed with no error logged.
bool runImport(Game& game, Prompter& prompter, const ExchangeHooks& hooks, const ImportOptions& options);

// The line of the import log that starts and ends a run ("Import job
// started " / "Complete - " and the date and time).
std::string importLogStamp(const std::string& lead);

} // namespace gvt
