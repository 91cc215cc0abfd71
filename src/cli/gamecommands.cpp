// demo, check, dump and stat.
#include "cli/commands.h"
#include "cli/convertcommand.h"
#include "cli/referencecommands.h"

#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/demo/demoworld.h"
#include "core/game/game.h"
#include "core/game/gamecheck.h"
#include "core/legacy/legacyconvert.h"
#include "core/records/recordkinds.h"
#include "core/settings/settings.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"

#include <cstring>
#include <iostream>
#include <string>

namespace gvt::cli {

namespace {

// Puts UTF-8 text in quotes as a JSON string, escaping the quote, the backslash and the control
// characters below 0x20. Bytes from 0x80 up pass through unchanged, so the caller must convert
// other charsets first, as cmdDump does for text fields.
std::string jsonString(const std::string& utf8)
{
    std::string out = "\"";
    for (const char byte : utf8) {
        // Where plain char is signed, a byte of a multi-byte UTF-8 character is negative and would
        // pass the test for below 0x20. The cast keeps it in 128 to 255.
        const auto c = static_cast<unsigned char>(byte);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out + "\"";
}

} // namespace

// Checks --scale and --seed before it touches the disk, so a wrong option returns 2 and leaves no
// folder behind. A failed write returns 1.
int cmdDemo(const Options& opts, CliPrompter&)
{
    DemoOptions o;
    const std::string scale = opts.value("scale").value_or("full");
    if (scale == "small")
        o.scale = DemoScale::Small;
    else if (scale == "full")
        o.scale = DemoScale::Full;
    else if (scale == "huge")
        o.scale = DemoScale::Huge;
    else {
        std::cerr << "gvt-cli: --scale is small, full or huge\n";
        return 2;
    }
    if (auto seed = opts.value("seed")) {
        // The upper limit is the largest 32-bit unsigned value, so the cast below loses nothing.
        const auto n = wholeNumber(*seed, 0, 4294967295ULL);
        if (!n) {
            std::cerr << "gvt-cli: --seed takes a whole number from 0 to 4294967295\n";
            return 2;
        }
        o.seed = static_cast<std::uint32_t>(*n);
    }
    if (auto letters = opts.value("call-letters"))
        o.callLetters = *letters;
    o.replaceExisting = opts.flag("replace");
    o.legacyBytes = opts.flag("legacy-bytes");
    const std::filesystem::path dir = opts.positional[0];
    // With an error code passed in, a filesystem failure here does not throw; the exit status
    // rests on the two writes below.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string error;
    // The abilities are written only once the world has been, so the error text comes from
    // whichever step failed first.
    if (!writeDemoWorld(dir, o, &error) || !writeDefaultAbilities(dir / "ability.sqlite", &error)) {
        std::cerr << "gvt-cli: " << error << "\n";
        return 1;
    }
    std::cout << "Demo game written to " << dir.string() << "\n";
    return 0;
}

namespace {

// Reads every game file through and reports each problem on a line of its
// own; writes nothing, not even the settings file.
int deepCheck(const Options& opts)
{
    auto settings = settingsFor(opts);
    if (!settings)
        return 1;
    const std::vector<std::string> problems = deepCheckGame(*settings);
    for (const std::string& line : problems)
        std::cout << line << "\n";
    // The summary goes to standard error, which leaves only the problem lines on standard output.
    std::cerr << (problems.empty() ? std::string("No problems found")
                                   : std::to_string(problems.size()) +
                                         (problems.size() == 1 ? " problem" : " problems") + " found")
              << " in the game files.\n";
    return problems.empty() ? 0 : 1;
}

} // namespace

// Picks one of three checks: references, a deep read, or by default opening the files and printing
// a row for each. The default check returns 1 if any file has an open problem or a newer legacy
// file.
int cmdCheck(const Options& opts, CliPrompter& prompter)
{
    // Tested first because --kinds and --json are refused on the other paths. Given together with
    // --deep it still goes to referenceCheck, which refuses that pair.
    if (opts.flag("references"))
        return referenceCheck(opts, prompter);
    if (opts.value("kinds") || opts.flag("json")) {
        std::cerr << "gvt-cli: --kinds and --json go with --references\n";
        return 2;
    }
    if (opts.flag("deep"))
        return deepCheck(opts);
    auto settings = settingsFor(opts);
    if (!settings)
        return 1;
    // Comes after the --deep branch, which must write nothing; only the default check may create
    // the settings file.
    if (!settings->fileExists())
        settings->createDefaults();
    prompter.assumeYes = true; // "Continue Loading?" is answered Yes
    Game game(*settings, prompter);
    game.openAll();
    // Counts findings, not files: one file can add one for its open problem and another for a
    // newer legacy file. Only zero or not zero matters at the end.
    int failed = 0;
    for (int i = 0; i < FileCount; ++i) {
        const auto id = static_cast<FileId>(i);
        DatFile& f = game.file(id);
        // Stays -1 when the file is not open or its info cannot be read, so a printed 0 is a real
        // count of no records.
        long long count = -1;
        if (game.isOpen(id)) {
            FileInfo info;
            if (game.recordManager().fileInfo(f.pos, info) == status::Ok)
                count = info.recordCount;
            // Open, but converted with records missing.
            if (!game.openProblem(id).empty())
                ++failed;
        } else {
            ++failed;
        }
        // Columns are split by tabs: path, open status, record count, and a fourth with the
        // problem only when there is one.
        std::cout << f.path << "\t" << game.openStatus(id) << "\t" << count;
        // Why a file was refused, when its status alone does not say.
        if (!game.openProblem(id).empty())
            std::cout << "\t" << game.openProblem(id);
        std::cout << "\n";
        // A legacy file newer than the game file: the host would convert it
        // again over every edit.
        if (const std::string warning = newerLegacyWarning(f.path); !warning.empty()) {
            std::cout << "warning: " << warning << "\n";
            ++failed;
        }
    }
    game.closeAll();
    return failed ? 1 : 0;
}

// Writes the records of one kind as a JSON array, walking its file from GetFirst through GetNext.
// Each row is unpacked into the game's working record for that kind and its fields are read from
// there.
int cmdDump(const Options& opts, CliPrompter& prompter)
{
    // The kind is checked before settings or game files are opened, so a wrong word costs nothing
    // and returns 2.
    if (!kindFromDumpName(opts.positional[0])) {
        std::cerr
            << "usage: gvt-cli dump KIND (races, classes, spells, monsters, items, shops, rooms, messages, "
               "textblocks, users, actions, bankbooks)\n";
        return 2;
    }
    const RecordKind kind = *kindFromDumpName(opts.positional[0]);
    auto settings = settingsFor(opts);
    if (!settings)
        return 1;
    Game game(*settings, prompter);
    prompter.assumeYes = true;
    game.openAll();
    // Race is only a starting value; the loop replaces it with the file whose definition holds the
    // wanted kind.
    FileId id = FileId::Race;
    for (int i = 0; i < FileCount; ++i)
        if (fileDef(static_cast<FileId>(i)).record == kind)
            id = static_cast<FileId>(i);
    if (!game.isOpen(id)) {
        std::cerr << "gvt-cli: " << game.file(id).path << " could not be opened; nothing is dumped\n";
        game.closeAll();
        return 1;
    }
    DatFile& f = game.file(id);
    // One working record serves all the rows, so rowToRecord must run for a row before its fields
    // are read through this reference.
    WorkingRecord& rec = game.record(kind);
    const auto& fields = rec.layout().fields();
    std::string out = "[";
    bool first = true;
    // If this gives EndOfFile at once, the loop is skipped, the output is [] and the exit status
    // is 0.
    int st = f.call(game.recordManager(), op::GetFirst);
    while (st == status::Ok) {
        game.rowToRecord(id);
        // The comma goes before a record, so none trails the last one. The flag is needed because
        // the buffer may have been emptied since the first record.
        out += first ? "\n  {" : ",\n  {";
        first = false;
        bool firstField = true;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // Skips unnamed and secret fields. As field 0 may be among them, firstField and not
            // the index decides about the comma.
            if (fields[i].name.empty() || isSecretField(kind, fields[i].name))
                continue;
            out += firstField ? "" : ", ";
            firstField = false;
            out += jsonString(fields[i].name) + ": ";
            // Text ends at its first NUL, and is converted to UTF-8 before quoting; other kinds of
            // field are written as bare integers.
            if (fields[i].packing.kind == FieldKind::Text)
                out += jsonString(bytesToUtf8(cutAtNul(rec.text(static_cast<int>(i)))));
            else
                out += std::to_string(rec.integer(static_cast<int>(i)));
        }
        out += "}";
        // Past 1 MiB (1048576 bytes) the buffer is written out, so memory does not grow with the
        // file. The test follows a whole record, so the overshoot is one record at most.
        if (out.size() > (1u << 20)) {
            std::cout << out;
            out.clear();
        }
        st = f.call(game.recordManager(), op::GetNext);
    }
    out += first ? "]\n" : "\n]\n";
    std::cout << out;
    game.closeAll();
    // The loop stops on any status but Ok, and only EndOfFile means all rows were read. The array
    // is already closed by now, so a cut-short dump is told by the message and exit status 1.
    if (st != status::EndOfFile) {
        std::cerr << "gvt-cli: reading " << f.path << ": " << statusText(st) << "\n";
        return 1;
    }
    return 0;
}

// Describes one file by its path, without settings or a Game. statLegacyFile looks first: when it
// returns true, its code is the exit status and the rest is skipped.
int cmdStat(const Options& opts, CliPrompter&)
{
    if (int code = 0; statLegacyFile(opts, code))
        return code;
    RecordManager rm;
    PositionBlock pos;
    std::string path = opts.positional[0];
    // Open takes the path through the key buffer, which must be writable, hence the copy.
    std::vector<char> key(path.begin(), path.end());
    // Zero padding ends the path and gives at least 256 bytes, which covers the length of 255
    // passed to Close. A path of 20 characters gets 256 bytes, one of 300 gets 301.
    key.resize(std::max<std::size_t>(256, path.size() + 1), 0);
    std::uint32_t len = 0;
    int st = rm.call(op::Open, pos, nullptr, len, key.data(), static_cast<int>(key.size()), 0);
    if (st != status::Ok) {
        std::cerr << "gvt-cli: " << path << ": " << statusText(st) << "\n";
        return 1;
    }
    FileInfo info;
    st = rm.fileInfo(pos, info);
    // Closing before st is tested means a failed fileInfo also closes the file. The result of
    // Close is not kept, so st still tells about fileInfo.
    rm.call(op::Close, pos, nullptr, len, key.data(), 255, 0);
    if (st != status::Ok) {
        std::cerr << "gvt-cli: " << path << ": " << statusText(st) << "\n";
        return 1;
    }
    // JSON gives the flags in decimal and the text form below in hex: 258 appears here as 258 and
    // there as 0x102.
    if (opts.flag("json")) {
        std::cout << "{\"record_length\": " << info.recordLength << ", \"page_size\": " << info.pageLength
                  << ", \"record_count\": " << info.recordCount << ", \"keys\": [";
        for (std::size_t i = 0; i < info.segments.size(); ++i) {
            const auto& s = info.segments[i];
            std::cout << (i ? ", " : "") << "{\"key\": " << s.number << ", \"segment\": " << s.segment
                      << ", \"offset\": " << s.offset << ", \"length\": " << s.length
                      << ", \"flags\": " << s.attributes << ", \"type\": " << s.dataType
                      << ", \"null_value\": " << s.nullValue << "}";
        }
        std::cout << "]}\n";
        return 0;
    }
    std::cout << "record length: " << info.recordLength << "\npage size: " << info.pageLength
              << "\nrecord count: " << info.recordCount << "\n";
    for (const auto& s : info.segments) {
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%03x", s.attributes);
        std::cout << "key " << s.number << " segment " << s.segment << ": offset " << s.offset << ", length "
                  << s.length << ", flags " << flags << ", type " << s.dataType << ", null value "
                  << s.nullValue << "\n";
    }
    return 0;
}

} // namespace gvt::cli
