#include "core/game/legacyopen.h"

#include "core/base/prompter.h"
#include "core/legacy/legacyconvert.h"
#include "core/storage/recordmanager.h"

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

void prepareLegacyGameFile(const std::string& path, Prompter& prompter)
{
    bool exists = false;
    const std::string db = RecordManager::storagePath(path, &exists);
    if (exists) {
        const std::string warning = newerLegacyWarning(path);
        if (!warning.empty())
            prompter.message(warning, MessageIcon::Warning);
        return;
    }
    const fs::path dat = legacyDatFor(path);
    if (dat.empty())
        return;
    std::error_code ec;
    const bool large = fs::file_size(dat, ec) > LargeFile && !ec;
    const std::string datName = dat.filename().string();
    const std::string dbName = fs::path(db).filename().string();
    auto last = std::chrono::steady_clock::now();
    std::function<void(double)> progress;
    if (large) {
        prompter.progressOpen("Converting " + datName, "Converting " + datName + " into " + dbName + " ...");
        progress = [&](double fraction) {
            const auto now = std::chrono::steady_clock::now();
            if (now - last < std::chrono::milliseconds(40))
                return;
            last = now;
            prompter.progressValue(static_cast<int>(fraction * 100));
            prompter.processEvents();
        };
    }
    const ConvertReport report = convertLegacyDat(dat, db, progress);
    if (large) {
        prompter.progressValue(100);
        prompter.progressClose();
    }
    if (!report.ok) {
        prompter.message("Could not convert " + dat.string() + " into " + dbName + ":\r\n\r\n" +
                             report.reason,
                         MessageIcon::Critical);
        return;
    }
    if (report.skipped.empty())
        return;
    std::string text = "Converted " + dat.string() + " into " + dbName + ": " +
                       std::to_string(report.converted) + " records; " +
                       std::to_string(report.skipped.size()) + " skipped:\r\n";
    for (std::size_t i = 0; i < report.skipped.size() && i < SkippedShown; ++i)
        text += "\r\n" + report.skipped[i];
    if (report.skipped.size() > SkippedShown)
        text += "\r\n... and " + std::to_string(report.skipped.size() - SkippedShown) + " more";
    prompter.message(text, MessageIcon::Warning);
}

} // namespace gvt
