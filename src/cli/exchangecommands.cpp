// The exporter, importer and database deleter from a terminal.
#include "cli/commands.h"

#include "core/exchange/deleter.h"
#include "core/exchange/exporter.h"
#include "core/exchange/importer.h"
#include "core/game/game.h"
#include "core/settings/settings.h"

#include <iostream>
#include <optional>
#include <sstream>

namespace gvt::cli {

namespace {

// An empty part between two separators is kept, but a trailing separator adds nothing: "a,,b"
// gives three parts and "a," gives one. An empty text gives none.
std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, sep))
        out.push_back(part);
    return out;
}

// Always returns false, so a bool helper can report and fail in one statement. The commands write
// "return refuse(...), 2", where the comma operator drops the false and returns the exit code for
// a wrong command line.
bool refuse(const Options& opts, const std::string& why)
{
    std::cerr << "gvt-cli " << opts.command << ": " << why << "\n";
    return false;
}

// --kinds LIST|all; `tableOnly` keeps to the kinds with a table.
bool parseKinds(const Options& opts, bool required, bool tableOnly, KindSet& kinds)
{
    const auto text = opts.value("kinds");
    if (!text) {
        if (required)
            return refuse(opts, "--kinds is required");
        for (ExchangeKind k : allExchangeKinds())
            put(kinds, k, !tableOnly || exchangeInfo(k).table);
        return true;
    }
    // Same set as when the option is left out. With tableOnly the kinds without a table are
    // quietly left out here, whereas one named explicitly below is an error.
    if (*text == "all") {
        for (ExchangeKind k : allExchangeKinds())
            put(kinds, k, !tableOnly || exchangeInfo(k).table);
        return true;
    }
    for (const std::string& word : split(*text, ',')) {
        const auto k = exchangeKindFromName(word);
        if (!k)
            return refuse(opts, "unknown kind '" + word + "'");
        if (tableOnly && !exchangeInfo(*k).table)
            return refuse(opts, std::string("--kinds: ") + exchangeInfo(*k).dumpName +
                                    " have no table in the exchange database");
        put(kinds, *k);
    }
    return true;
}

// Prints its own message on bad input, so callers only need to return 2.
std::optional<std::int64_t> number(const Options& opts, const std::string& name, const std::string& text)
{
    const auto n = wholeNumber(text, 0, 2147483647ULL);
    if (!n) {
        refuse(opts, "--" + name + " takes a whole number from 0 to 2147483647, not '" + text + "'");
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*n);
}

std::filesystem::path folderOf(const Options& opts)
{
    return opts.value("folder").value_or(".");
}

// Called before withGame, so a wrong folder ends the command with 2 before any game file is
// opened.
bool folderExists(const Options& opts, const std::filesystem::path& folder)
{
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return true;
    return refuse(opts, "--folder: no such folder '" + folder.string() + "'");
}

// Opens the game, hands it to run and closes it again; the bool from run becomes exit code 0 or 1.
// Arguments must be checked before this call, because exit code 2 promises that nothing was
// opened.
template <class Run> int withGame(const Options& opts, CliPrompter& prompter, Run run)
{
    auto settings = settingsFor(opts);
    if (!settings)
        return 1;
    if (!settings->fileExists())
        settings->createDefaults();
    Game game(*settings, prompter);
    const bool yes = prompter.assumeYes;
    // Questions that come up while opening are answered Yes. The user's own setting is restored
    // before run, otherwise an export, import or deletion would go ahead without its confirmation
    // even when --yes was not given.
    prompter.assumeYes = true;
    game.openAll();
    prompter.assumeYes = yes;
    const bool ok = run(game);
    game.closeAll();
    return ok ? 0 : 1;
}

} // namespace

int cmdExport(const Options& opts, CliPrompter& prompter)
{
    ExportOptions o;
    const std::string format = opts.value("format").value_or("text");
    if (format != "text" && format != "sqlite")
        return refuse(opts, "--format takes text or sqlite, not '" + format + "'"), 2;
    // The format has to be known before parseKinds, since only the database form limits the kinds
    // to those with a table.
    o.format = format == "text" ? ExportFormat::Text : ExportFormat::Database;
    if (!parseKinds(opts, false, o.format == ExportFormat::Database, o.kinds))
        return 2;
    if (const auto ranges = opts.value("range")) {
        for (const std::string& item : split(*ranges, ',')) {
            const auto colon = item.find(':');
            // The search starts at the colon, so a hyphen in the kind word is not taken for the
            // dash. For "rooms:10-20" the colon is at 5 and the dash at 8, so FROM is the 2
            // characters from 6 and TO is everything from 9.
            const auto dash = item.find('-', colon == std::string::npos ? 0 : colon);
            const auto k =
                colon == std::string::npos ? std::nullopt : exchangeKindFromName(item.substr(0, colon));
            if (!k || dash == std::string::npos || !exchangeInfo(*k).hasRange)
                return refuse(opts, "--range takes KIND:FROM-TO for a kind with a range, not '" + item + "'"),
                       2;
            const auto from = number(opts, "range", item.substr(colon + 1, dash - colon - 1));
            const auto to = number(opts, "range", item.substr(dash + 1));
            if (!from || !to)
                return 2;
            // Changes the kind's entry in place; when a kind is given twice, the last range wins.
            KindRange& r = rangeOf(o.ranges, *k);
            r.all = false;
            r.from = *from;
            r.to = *to;
        }
    }
    if (const auto map = opts.value("rooms-map")) {
        const auto m = number(opts, "rooms-map", *map);
        if (!m)
            return 2;
        // Sets only the map and leaves the number range alone, so --rooms-map works by itself or
        // together with a range of rooms.
        rangeOf(o.ranges, ExchangeKind::Rooms).map = *m;
    }
    o.folder = folderOf(opts);
    if (!folderExists(opts, o.folder))
        return 2;
    return withGame(opts, prompter, [&](Game& game) { return runExport(game, prompter, {}, o); });
}

int cmdImport(const Options& opts, CliPrompter& prompter)
{
    ImportOptions o;
    if (!parseKinds(opts, false, true, o.kinds))
        return 2;
    const std::string existing = opts.value("existing").value_or("skip");
    if (existing != "skip" && existing != "update")
        return refuse(opts, "--existing takes skip or update, not '" + existing + "'"), 2;
    o.existing = existing == "skip" ? ExistingRecords::Skip : ExistingRecords::Update;
    const std::string log = opts.value("log").value_or("all");
    if (log == "all")
        o.logging = ImportLogging::All;
    else if (log == "errors-and-skips")
        o.logging = ImportLogging::ErrorsAndSkips;
    else if (log == "errors")
        o.logging = ImportLogging::ErrorsOnly;
    else
        return refuse(opts, "--log takes all, errors-and-skips or errors, not '" + log + "'"), 2;
    o.folder = folderOf(opts);
    if (!folderExists(opts, o.folder))
        return 2;
    return withGame(opts, prompter, [&](Game& game) {
        const bool ok = runImport(game, prompter, {}, o);
        // Printed whether or not the import succeeded, and on standard error, apart from standard
        // output.
        std::cerr << "Import log: " << (o.folder / ImportLogName).string() << "\n";
        return ok;
    });
}

int cmdDelete(const Options& opts, CliPrompter& prompter)
{
    DeleteOptions o;
    if (!parseKinds(opts, true, false, o.kinds))
        return 2;
    const bool all = opts.flag("all");
    const auto fromText = opts.value("from");
    const auto toText = opts.value("to");
    // The first test refuses --all together with a bound, and also neither of them; the second
    // refuses a single bound. With only --from, false == true passes the first test and the second
    // one catches it.
    if (all == (fromText || toText) || (!all && !(fromText && toText)))
        return refuse(opts, "give either --all or both --from N and --to M"), 2;
    KindRange range;
    if (!all) {
        const auto from = number(opts, "from", *fromText);
        const auto to = number(opts, "to", *toText);
        if (!from || !to)
            return 2;
        range.all = false;
        range.from = *from;
        range.to = *to;
        // One kind without ranges refuses the whole command, so it is not deleted whole by a
        // request for a range.
        for (ExchangeKind k : allExchangeKinds())
            if (has(o.kinds, k) && !exchangeInfo(k).hasRange)
                return refuse(opts,
                              std::string(exchangeInfo(k).dumpName) + " are only deleted whole (--all)"),
                       2;
    }
    if (const auto map = opts.value("map")) {
        const auto m = number(opts, "map", *map);
        if (!m)
            return 2;
        range.map = *m;
    } else if (!all && has(o.kinds, ExchangeKind::Rooms)) {
        return refuse(opts, "a range of rooms needs --map M"), 2;
    }
    // Every kind gets the same range, and o.kinds decides which are touched: --kinds rooms --from
    // 10 --to 20 --map 3 fills all the entries, but only rooms is chosen.
    o.ranges.fill(range);
    return withGame(opts, prompter, [&](Game& game) { return runDelete(game, prompter, {}, o); });
}

} // namespace gvt::cli
