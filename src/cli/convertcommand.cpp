// convert: legacy Btrieve files into the host's game files; stat of a legacy file.
#include "cli/convertcommand.h"
#include "cli/commands.h"

#include "core/legacy/legacyconvert.h"
#include "core/legacy/legacydat.h"
#include "core/storage/recordmanager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace gvt::cli {

namespace {

namespace fs = std::filesystem;

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string lower(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Pads to at least three hex digits: 5 becomes 0x005 and 259 becomes 0x103. Even the eight digits
// of a full 32-bit value fit the buffer.
std::string flagsText(int flags)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%03x", flags);
    return buf;
}

// Counts keys, not segments, and relies on the segments being in key order with keys numbered from
// 0: segments of keys 0, 0 and 1 give 1 + 1 = 2. The test for an empty list is needed because
// back() on an empty vector is undefined.
int keyCount(const LegacyDatHeader& h)
{
    return h.segments.empty() ? 0 : h.segments.back().number + 1;
}

void printKeys(const LegacyDatHeader& h)
{
    for (const auto& s : h.segments)
        std::cout << "  key " << s.number << " segment " << s.segment << ": offset " << s.offset
                  << ", length " << s.length << ", flags " << flagsText(s.attributes) << ", type "
                  << s.dataType << ", null value " << s.nullValue << "\n";
    // Either a name or a table is enough to print the line, so the quotes may be empty.
    if (!h.acsName.empty() || !h.acs.empty())
        std::cout << "  collating sequence: \"" << h.acsName << "\"\n";
}

// The legacy files a DIR argument stands for: its *.DAT, any letter case.
std::vector<fs::path> datFilesIn(const fs::path& dir)
{
    std::vector<fs::path> out;
    std::error_code ec;
    // The error_code forms keep the iteration from throwing; a folder that cannot be opened gives
    // an empty list.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate code, so that a failed status query skips that one entry without ending the
        // loop, which watches ec.
        std::error_code e2;
        if (it->is_regular_file(e2) && lower(it->path().extension().string()) == ".dat")
            out.push_back(it->path());
    }
    // Directory order is unspecified; sorting without regard to case makes the order of conversion
    // and output repeatable.
    std::sort(out.begin(), out.end(),
              [](const fs::path& a, const fs::path& b) { return lower(a.filename()) < lower(b.filename()); });
    return out;
}

} // namespace

// First expands the arguments into a list of files, then converts them one by one. A failure is
// counted and the loop goes on, so one bad file does not stop the rest, but any failure makes the
// exit code 1. It asks nothing, hence the unnamed prompter.
int cmdConvert(const Options& opts, CliPrompter&)
{
    std::vector<fs::path> files;
    for (const auto& arg : opts.positional) {
        std::error_code ec;
        // A path that does not exist is no directory either, so it lands in the list as a file and
        // is handled by the conversion below.
        if (fs::is_directory(arg, ec)) {
            const auto found = datFilesIn(arg);
            if (found.empty())
                std::cerr << "gvt-cli: " << arg << ": no .DAT files in this folder\n";
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.empty())
        return 1;
    int failed = 0;
    for (const auto& dat : files) {
        const std::string db = RecordManager::storagePath(dat.string());
        const ConvertReport r = convertLegacyDat(dat, db);
        if (!r.ok) {
            ++failed;
            std::cerr << "gvt-cli: " << dat.string() << ": " << r.reason << "\n";
            continue;
        }
        const LegacyDatHeader& h = r.header;
        std::cout << dat.string() << " -> " << fs::path(db).filename().string() << ": version " << h.version
                  << ", record length " << h.recordLength << (h.variableLength ? " (variable)" : "") << ", "
                  << keyCount(h) << (keyCount(h) == 1 ? " key" : " keys") << ", " << r.converted
                  << " records converted, " << r.skipped.size() << " skipped\n";
        printKeys(h);
        for (const auto& line : r.skipped)
            std::cout << "  " << line << "\n";
        for (const auto& note : h.notes)
            std::cout << "  note: " << note << "\n";
        // A conversion can be ok and still have a count problem. The summary is then printed as
        // usual, but the file counts as failed.
        if (!r.countProblem.empty()) {
            ++failed;
            std::cerr << "gvt-cli: " << dat.string() << ": " << r.countProblem
                      << "; records may be missing from " << fs::path(db).filename().string() << "\n";
        }
    }
    return failed ? 1 : 0;
}

// The return value says whether the path was handled here. On false nothing has been printed and
// exitCode is untouched.
bool statLegacyFile(const Options& opts, int& exitCode)
{
    const std::string& path = opts.positional.at(0);
    bool hasDb = false;
    // Called only for hasDb; an existing game file takes precedence over the legacy one.
    RecordManager::storagePath(path, &hasDb);
    const fs::path dat = legacyDatFor(path);
    if (hasDb || dat.empty())
        return false;
    WholeFile file;
    std::string problem;
    std::int64_t records = 0;
    const bool readable = file.read(dat, problem, LegacyDatReader::startProblem);
    LegacyDatReader reader(file.bytes());
    // The record count comes from walking the records, not from the header. A failed read
    // short-circuits, so the reader is not used on a file that was not read.
    const bool ok = readable && reader.readHeader() && reader.readRecords([&](const LegacyRecord&) {
        ++records;
        return true;
    });
    // Replaces the message only when reading the file itself worked; otherwise the one from
    // file.read stays.
    if (readable && !ok)
        problem = reader.problem();

    if (!ok) {
        std::cerr << "gvt-cli: " << dat.string() << ": " << problem << "\n";
        exitCode = 1;
        return true;
    }
    const LegacyDatHeader& h = reader.header();
    // JSON gives the flags in decimal, so 0x103 in the text form appears as 259. The notes and the
    // count problem are printed in the text form only.
    if (opts.flag("json")) {
        std::cout << "{\"version\": " << h.version << ", \"record_length\": " << h.recordLength
                  << ", \"page_size\": " << h.pageLength << ", \"record_count\": " << records
                  << ", \"variable\": " << (h.variableLength ? "true" : "false") << ", \"keys\": [";
        for (std::size_t i = 0; i < h.segments.size(); ++i) {
            const auto& s = h.segments[i];
            std::cout << (i ? ", " : "") << "{\"key\": " << s.number << ", \"segment\": " << s.segment
                      << ", \"offset\": " << s.offset << ", \"length\": " << s.length
                      << ", \"flags\": " << s.attributes << ", \"type\": " << s.dataType
                      << ", \"null_value\": " << s.nullValue << "}";
        }
        std::cout << "]}\n";
    } else {
        std::cout << "legacy file: " << dat.string() << " (Btrieve version " << h.version
                  << ", not converted)\n"
                  << "record length: " << h.recordLength << (h.variableLength ? " (variable)" : "")
                  << "\npage size: " << h.pageLength << "\nrecord count: " << records << "\n";
        for (const auto& s : h.segments)
            std::cout << "key " << s.number << " segment " << s.segment << ": offset " << s.offset
                      << ", length " << s.length << ", flags " << flagsText(s.attributes) << ", type "
                      << s.dataType << ", null value " << s.nullValue << "\n";
        for (const auto& note : h.notes)
            std::cout << "note: " << note << "\n";
        if (!reader.countProblem().empty())
            std::cout << "note: " << reader.countProblem() << "\n";
    }
    exitCode = 0;
    return true;
}

} // namespace gvt::cli
