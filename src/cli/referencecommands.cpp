// check --references, and diff.
#include "cli/referencecommands.h"

#include "cli/commands.h"

#include "core/abilities/abilitydatabase.h"
#include "core/abilities/abilitystartup.h"
#include "core/game/game.h"
#include "core/records/recordkinds.h"
#include "core/references/gamediff.h"
#include "core/references/referencecheck.h"
#include "core/settings/settings.h"

#include <iostream>
#include <sstream>

namespace gvt::cli {

namespace {

// "rooms,items": the files of those kinds; false with a message on a word
// that names no kind.
bool kindsFrom(const Options& opts, std::vector<FileId>& out)
{
    // Without --kinds the list stays empty and the call succeeds. cmdDiff then puts in all files,
    // while referenceCheck passes the empty list on to the check.
    const auto list = opts.value("kinds");
    if (!list)
        return true;
    std::stringstream words(*list);
    std::string word;
    while (std::getline(words, word, ',')) {
        const auto kind = kindFromDumpName(word);
        // Stays false both for an unknown word and for a kind that no file holds, so either gives
        // the message. The loop does not stop at a match, so every file of the kind is added.
        bool found = false;
        for (int i = 0; kind && i < FileCount; ++i)
            if (fileDef(static_cast<FileId>(i)).record == *kind) {
                out.push_back(static_cast<FileId>(i));
                found = true;
            }
        if (!found) {
            std::cerr
                << "gvt-cli: --kinds takes kinds separated by commas (races, classes, spells, monsters, "
                   "items, shops, rooms, messages, textblocks, users, actions, bankbooks), not '"
                << word << "'\n";
            return false;
        }
    }
    if (out.empty()) {
        std::cerr << "gvt-cli: --kinds needs at least one kind\n";
        return false;
    }
    return true;
}

std::string plural(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

// Compares two game folders read straight from disk, with no settings or Game. Returns 0 when they
// are the same, 1 when they differ or cannot be read, and 2 for wrong arguments.
int cmdDiff(const Options& opts, CliPrompter&)
{
    std::vector<FileId> kinds;
    if (!kindsFrom(opts, kinds))
        return 2;
    if (kinds.empty())
        kinds = allFiles();
    WorldRows sides[2];
    for (int s = 0; s < 2; ++s) {
        const std::filesystem::path dir = opts.positional[static_cast<std::size_t>(s)];
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) {
            std::cerr << "gvt-cli: " << dir.string() << " is not a folder\n";
            return 2;
        }
        // Letters given on the command line apply to both folders. Otherwise they are looked up in
        // each folder separately, so the two games may use different ones.
        std::string letters = opts.value("call-letters").value_or("");
        if (letters.empty()) {
            std::string problem;
            letters = findCallLetters(dir, problem);
            if (letters.empty()) {
                std::cerr << "gvt-cli: " << problem << "\n";
                return 1;
            }
        }
        sides[s] = readFolderRows(dir, letters, kinds);
    }
    // Every unreadable file of both sides is reported before giving up. The comparison runs only
    // when all the chosen files were read on both sides.
    bool unreadable = false;
    for (FileId id : kinds)
        for (const WorldRows& side : sides)
            if (!side.of(id).read) {
                std::cerr << "gvt-cli: " << side.of(id).problem << "\n";
                unreadable = true;
            }
    if (unreadable)
        return 1;
    const GameDiff result = diffWorlds(sides[0], sides[1], kinds);
    std::cout << (opts.flag("json") ? diffJson(result) : diffText(result));
    std::cerr << (result.empty() ? std::string("The two games are the same.")
                                 : plural(result.records.size(), "record differs.", "records differ."))
              << "\n";
    return result.empty() ? 0 : 1;
}

// Loads the rows of the whole game, then checks the references between them. Returns 1 if there is
// an error or an unreadable file; warnings alone return 0.
int referenceCheck(const Options& opts, CliPrompter& prompter)
{
    if (opts.flag("deep")) {
        std::cerr << "gvt-cli: give --deep or --references, not both\n";
        return 2;
    }
    ReferenceCheckOptions options;
    // A wrong kind is refused here, before the settings are read or a file is opened.
    if (!kindsFrom(opts, options.kinds))
        return 2;
    auto settings = settingsFor(opts);
    if (!settings)
        return 1;
    prompter.assumeYes = true; // "Continue Loading?" is answered Yes
    Game game(*settings, prompter);
    AbilityDatabase abilities;
    // Attached before openAll, so the game already has the ability database when its files are
    // opened.
    attachAbilityDatabase(game, abilities);
    game.openAll();
    // Reads all files even when --kinds names a few. The chosen kinds reach only checkReferences,
    // through the options.
    const WorldRows world = readGameRows(game, allFiles());
    // An unreadable file is reported and counted, but the check still runs on the rows that were
    // read.
    int failed = 0;
    for (const FileRows& rows : world.files)
        if (!rows.read) {
            std::cerr << "gvt-cli: " << rows.problem << "\n";
            ++failed;
        }
    const std::vector<ReferenceProblem> problems = checkReferences(world, options);
    game.closeAll();
    // Each comparison adds 1 for an error and 0 otherwise; what remains of the total is reported
    // as warnings. Three problems with one error give "1 error and 2 warnings".
    std::size_t errors = 0;
    for (const ReferenceProblem& p : problems)
        errors += p.severity == RefSeverity::Error;
    if (opts.flag("json")) {
        std::cout << problemsJson(problems);
    } else {
        std::string out;
        for (const ReferenceProblem& p : problems)
            out += problemLine(p) + "\n";
        std::cout << out;
    }
    std::cerr << plural(errors, "error", "errors") << " and "
              << plural(problems.size() - errors, "warning", "warnings") << " found in the references.\n";
    return errors || failed ? 1 : 0;
}

} // namespace gvt::cli
