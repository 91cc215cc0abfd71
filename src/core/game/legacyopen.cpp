/*
 * Makes sure, before a game file is opened, that a legacy file standing alone has been converted
 * to the storage format. An existing storage file is left as it is and at most earns a warning;
 * without one, the legacy file is looked for and converted, with its header vetted against the
 * kind. A clean conversion, or nothing to convert, returns an empty result. Otherwise the outcome
 * carries the message, and the value is set only when the record count did not agree.
 */
#include "core/game/legacyopen.h"

#include "core/base/outcome.h"
#include "core/game/gamefilekeys.h"
#include "core/legacy/legacyconvert.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"

#include <chrono>
#include <filesystem>
#include <functional>

namespace gvt {

namespace fs = std::filesystem;

namespace {

// Files above this size show a progress window while they convert.
constexpr std::uintmax_t LargeFile = 2u << 20;
// Skipped records listed in the message; the rest are counted.
constexpr std::size_t SkippedShown = 20;

} // namespace

Result<std::string> prepareLegacyGameFile(const std::string& path, FileId file, Prompter& progressTo)
{
    Result<std::string> r;
    bool exists = false;
    const std::string db = RecordManager::storagePath(path, &exists);
    if (exists) {
        const std::string warning = newerLegacyWarning(path);
        if (!warning.empty())
            r.outcome.warn(warning);
        return r;
    }
    const fs::path dat = legacyDatFor(path);
    if (dat.empty())
        return r;
    std::error_code ec;
    // On an error file_size returns the largest possible value, which would pass for a large file;
    // `!ec` is evaluated after the call and rules that out.
    const bool large = fs::file_size(dat, ec) > LargeFile && !ec;
    const std::string datName = dat.filename().string();
    const std::string dbName = fs::path(db).filename().string();
    auto last = std::chrono::steady_clock::now();
    // Left empty for a small file, so the conversion then gets no callback to call.
    std::function<void(double)> progress;
    if (large) {
        progressTo.progressOpen("Converting " + datName, "Converting " + datName + " into " + dbName + " ...");
        progress = [&](double fraction) {
            const auto now = std::chrono::steady_clock::now();
            // At most one update per 40 ms, or 25 a second, so that redrawing does not slow the
            // conversion.
            if (now - last < std::chrono::milliseconds(40))
                return;
            last = now;
            progressTo.progressValue(static_cast<int>(fraction * 100));
            progressTo.processEvents();
        };
    }
    // The layout is judged from the header; a text returned here is the reason to refuse the file.
    const ConvertReport report = convertLegacyDat(dat, db, progress, [file](const LegacyDatHeader& h) {
        return gameFileLayoutProblem(file, h.recordLength, h.variableLength, h.segments);
    });
    // Closed before the result is looked at, so that no return below leaves the window open.
    if (large) {
        progressTo.progressValue(100);
        progressTo.progressClose();
    }
    // Another run (a second editor, or the command line) converted the same
    // file meanwhile: the game file it put in place is the one to open.
    if (!report.ok && report.appeared)
        return r;
    if (!report.ok) {
        r.outcome.fail(status::IoError,
                       "Could not convert " + dat.string() + " into " + dbName + ":\r\n\r\n" + report.reason,
                       MessageIcon::Critical);
        return r;
    }
    if (report.skipped.empty() && report.countProblem.empty())
        return r;
    std::string text = "Converted " + dat.string() + " into " + dbName + ": " +
                       std::to_string(report.converted) + " records";
    if (!report.countProblem.empty())
        text += ", but " + report.countProblem +
                ". Records may be missing from the game file: compare it with the game before the game runs.";
    if (!report.skipped.empty()) {
        text += (report.countProblem.empty() ? "; " : "\r\n\r\n") + std::to_string(report.skipped.size()) +
                " skipped:\r\n";
        // With 25 skipped records, 20 are listed and the last line reads "... and 5 more".
        for (std::size_t i = 0; i < report.skipped.size() && i < SkippedShown; ++i)
            text += "\r\n" + report.skipped[i];
        if (report.skipped.size() > SkippedShown)
            text += "\r\n... and " + std::to_string(report.skipped.size() - SkippedShown) + " more";
    }
    r.outcome.warn(text, report.countProblem.empty() ? MessageIcon::Warning : MessageIcon::Critical);
    if (!report.countProblem.empty())
        r.value = "converted from " + datName + ", but " + report.countProblem;
    return r;
}

} // namespace gvt
