// The command table: every command of gvt-cli, with what it takes and its
// help. The overview, each command's help, the manual page and the shell
// completion are all made from these rows; a new command is one more row.
#include "cli/commands.h"

namespace gvt::cli {

namespace {

// Help text only, shown in dump's description; the other rows point to it with "as dump takes
// them". parseKinds accepts words through exchangeKindFromName, so a word added here does not by
// itself make --kinds take it. The two literals join into one, which is why the first must end in
// a comma and a space.
const char* const KindWords = "races, classes, spells, monsters, items, shops, rooms, messages, textblocks, "
                              "users, actions, bankbooks";

// Builds the usual three exit rows, where only the text for 1 differs between commands. The
// default text suits a tool that asks before it writes. The meaning of 2 is a promise to keep: the
// exchange commands return it only before withGame opens a game. Commands whose exit 1 also
// reports a finding, such as check and diff, spell out their own list instead.
std::vector<ExitHelp> runExits(std::string failed = "the run failed or was declined; nothing was changed")
{
    return {{0, "the run completed"}, {1, std::move(failed)}, {2, "wrong command line; nothing was opened"}};
}

// A bulk tool over a whole kind: asks before it writes.
Command bulkTool(std::string name, RunCommand run, std::string summary, std::string description)
{
    Command c;
    // The name is copied, not moved, because usage and example below are still built from it;
    // summary and description are moved since this is their last use.
    c.name = name;
    c.run = run;
    c.group = CommandGroup::Tools;
    c.summary = std::move(summary);
    // This usage fits a tool without options of its own. It is plain text and not derived from
    // c.options, so a tool that adds an option must replace it as well, as divide-exp and
    // multiply-exp do.
    c.usage = name + " [--settings FILE] [--game DIR] [--call-letters XX] [--yes]";
    c.description =
        std::move(description) +
        "\n\nIt asks before it writes; --yes answers Yes, and without a terminal the answer is No "
        "and nothing changes.";
    // This flag makes the loop at the end of table() register --settings, --game, --call-letters
    // and --yes for the command, so they are not repeated in c.options.
    c.opensGame = true;
    c.exits = runExits();
    c.example = name + " --game /srv/mbbsemu --yes";
    return c;
}

// Builds the rows in the order they are pushed, group by group. Each row has its own block, so
// every Command starts from its defaults and no field leaks from the row before. The four rows
// under Game set no group and rely on the member's default. The flags and values lists are filled
// in only by the loop at the end, so a new row has to be pushed above that loop.
std::vector<Command> table()
{
    std::vector<Command> t;

    // Game
    {
        Command c;
        c.name = "demo";
        c.run = cmdDemo;
        c.summary = "write a demo game into a folder";
        c.usage = "demo DIR [--scale small|full|huge] [--seed N] [--call-letters XX] [--replace] [--legacy-bytes]";
        c.description = "Writes a generated game (the twelve game files and an ability database) into DIR, "
                        "making the folder if needed. The same seed gives the same game.";
        c.positionals = 1;
        c.positionalKind = PositionalKind::Folder;
        // The second field decides how an option is registered: a word there means it takes a
        // value, an empty string makes it a flag. So seed with "N" ends up in c.values and replace
        // with "" in c.flags. call-letters is listed by hand because this row leaves opensGame
        // unset and gets none of the shared game options.
        c.options = {{"scale", "small|full|huge",
                      "the size of the world (default full, a world the size of a "
                      "real game; huge is ten times its rooms and items)"},
                     {"seed", "N", "the generator's seed, 0 to 4294967295"},
                     {"call-letters", "XX", "the call letters in the file names (default cc)"},
                     {"replace", "", "write over game files already in DIR"},
                     {"legacy-bytes", "",
                      "write the bytes a real game's files hold beside the fields: padding, "
                      "leftovers after text, values no list names, dates that do not parse"}};
        c.exits = runExits("the game could not be written");
        c.example = "demo /tmp/demo --scale small --seed 7";
        t.push_back(c);
    }
    {
        Command c;
        c.name = "check";
        c.run = cmdCheck;
        c.summary = "open the game as the editor does and report each file";
        c.usage = "check [--deep | --references [--kinds LIST] [--json]] [--settings FILE] [--game DIR] "
                  "[--call-letters XX] [--yes]";
        c.description = "Opens the twelve game files as the editor does and prints one line per file: its "
                        "path, the open status and its record count (-1 when it did not open). A legacy "
                        ".DAT newer than its game file is warned about.\n\n"
                        "With --deep it reads every game file through instead and prints one line per "
                        "damage found; it writes nothing, not even the settings file.";
        // The row holds only names and help, so the rules that --deep and --references exclude
        // each other and that --kinds and --json belong to --references are stated in words, here
        // and in the usage. Change both texts together.
        c.options = {{"deep", "", "read every record of every game file and report each damage"},
                     {"references", "",
                      "report every reference that names no record, one-way exits and "
                      "rooms no exit leads to (exit 1 when an error is found)"},
                     {"kinds", "LIST", "with --references: only these kinds, as dump takes them"},
                     {"json", "", "with --references: print the findings as JSON"}};
        c.opensGame = true;
        // Exit 1 covers findings as well as failures: a file that did not open, a newer legacy
        // file and, with --deep, damage all give it. A script has to read the output to tell them
        // apart.
        c.exits = {{0, "every file opened (with --deep: no damage found)"},
                   {1, "a file did not open or a legacy file is newer (with --deep: damage found)"},
                   {2, "wrong command line; nothing was opened"}};
        c.example = "check --deep --game /srv/mbbsemu --call-letters cc";
        t.push_back(c);
    }
    {
        Command c;
        c.name = "dump";
        c.run = cmdDump;
        c.summary = "print every record of a kind as JSON";
        c.usage = "dump KIND [--settings FILE] [--game DIR] [--call-letters XX] [--yes]";
        // The adjacent literals join first and give a character array, which cannot be added to
        // the pointer KindWords. Making the left side a std::string turns the + into string
        // concatenation.
        c.description = std::string("Prints every record of one kind as a JSON array on standard output, in "
                                    "key order, one object per record. KIND is one of ") +
                        KindWords + ".";
        c.positionals = 1;
        c.positionalKind = PositionalKind::DumpKind;
        c.opensGame = true;
        c.exits = runExits("the kind's game file did not open or could not be read through");
        c.example = "dump items --game /srv/mbbsemu";
        t.push_back(c);
    }

    {
        Command c;
        c.name = "diff";
        c.run = cmdDiff;
        c.summary = "records added, removed and changed between two games";
        // diff names its two games as positionals and leaves opensGame unset, so --game,
        // --settings and --yes are not registered for it. That is also why --call-letters appears
        // among its own options, with a help text saying that it applies to both games.
        c.usage = "diff DIR_A DIR_B [--kinds LIST] [--json] [--call-letters XX]";
        c.description = "Compares the game files (or legacy .DAT files) of two game folders and prints the "
                        "records added, removed and changed, kind by kind.";
        c.positionals = 2;
        c.positionalKind = PositionalKind::Folder;
        c.options = {{"kinds", "LIST", "only these kinds, as dump takes them"},
                     {"json", "", "print the differences as JSON"},
                     {"call-letters", "XX", "the call letters of both games"}};
        // As with the common diff tool, 0 means equal and 1 means different, but here 1 also
        // stands for a game that could not be read.
        c.exits = {{0, "the games hold the same records"},
                   {1, "they differ, or a game could not be read"},
                   {2, "wrong command line; nothing was opened"}};
        c.example = "diff /srv/backup /srv/mbbsemu --kinds items,rooms";
        t.push_back(c);
    }

    // Tools
    t.push_back(bulkTool("no-limited-items", cmdNoLimitedItems, "remove the game limits from all items",
                         "Removes the game limit from every item of the item file."));
    t.push_back(bulkTool("no-level-restrictions", cmdNoLevelRestrictions,
                         "remove the level restrictions from all items",
                         "Removes the level restrictions from every item of the item file."));
    {
        // Starts from the common tool row and replaces only what the extra option changes: usage,
        // options and example. The group, the exit codes, the shared game options and the
        // paragraph about asking first stay as bulkTool set them.
        Command c = bulkTool("divide-exp", cmdDivideExp, "divide every monster's experience by N",
                             "Divides the experience of every monster of the monster file by N.");
        c.usage = "divide-exp --by N [--settings FILE] [--game DIR] [--call-letters XX] [--yes]";
        // The word "required" is help text; the row has no field that marks an option as
        // mandatory.
        c.options = {{"by", "N", "the divisor, a whole number from 2 to 20 (required)"}};
        c.example = "divide-exp --by 2 --game /srv/mbbsemu --yes";
        t.push_back(c);
    }
    {
        Command c = bulkTool("multiply-exp", cmdMultiplyExp, "multiply every monster's experience by N",
                             "Multiplies the experience of every monster of the monster file by N, "
                             "capped at C.");
        c.usage = "multiply-exp --by N [--cap C] [--settings FILE] [--game DIR] [--call-letters XX] [--yes]";
        // Without --cap the value counts as 0, which means no cap, and this is why the range one
        // may give starts at 1. By the description, the example's --by 3 --cap 5000000 turns an
        // experience of 2000000 into 5000000 rather than 6000000.
        c.options = {{"by", "N", "the factor, a whole number from 2 to 20 (required)"},
                     {"cap", "C", "the highest experience, 1 to 4294967295 (default 0: no cap)"}};
        c.example = "multiply-exp --by 3 --cap 5000000 --game /srv/mbbsemu --yes";
        t.push_back(c);
    }
    t.push_back(bulkTool("reset-kill-times", cmdResetKillTimes,
                         "reset the monsters' last killed dates and times",
                         "Resets the last killed date and time of every monster of the monster file."));
    {
        // The file name in the description is put together from its parts: call letters cc give
        // wccupda2.dat. The tool has no options of its own, so bulkTool's usage and example stand
        // unchanged.
        Command c =
            bulkTool("compile-update", cmdCompileUpdate, "compile the update file from the game files",
                     "Compiles the game's update file (w + call letters + upda2.dat) from the game "
                     "files.");
        t.push_back(c);
    }

    // Exchange
    {
        Command c;
        c.name = "export";
        c.run = cmdExport;
        c.group = CommandGroup::Exchange;
        c.summary = "export kinds to text files or to the exchange database";
        c.usage =
            "export [--kinds LIST|all] [--format text|sqlite] [--folder DIR] [--range KIND:FROM-TO,...] "
            "[--rooms-map M] [--settings FILE] [--game DIR] [--call-letters XX] [--yes]";
        c.description = "Writes the chosen kinds to tab-separated text files GVT-<Kind>.txt, or to the "
                        "exchange database GVT-DataExport.sqlite, in a folder. Each file is written under a "
                        "temporary name and put in place only when whole.";
        // The defaults named here repeat the fallbacks in cmdExport and parseKinds, so they must
        // be changed together. With --format sqlite the default, or "all", leaves out kinds that
        // have no table in the database, while naming such a kind is refused.
        c.options = {{"kinds", "LIST|all", "comma-separated kind words as dump takes them (default all)"},
                     {"format", "text|sqlite", "text files (the default) or the exchange database"},
                     {"folder", "DIR", "the folder to write into (default the current one)"},
                     {"range", "KIND:FROM-TO,...", "only the records numbered FROM to TO of a kind"},
                     {"rooms-map", "M", "only the rooms of map M"}};
        c.opensGame = true;
        c.exits = runExits("the export failed or was declined");
        c.example = "export --kinds items,monsters --format sqlite --folder /tmp/out --game /srv/mbbsemu";
        t.push_back(c);
    }
    {
        Command c;
        c.name = "import";
        c.run = cmdImport;
        c.group = CommandGroup::Exchange;
        c.summary = "import kinds from the exchange database";
        c.usage = "import [--kinds LIST|all] [--folder DIR] [--existing skip|update] "
                  "[--log all|errors-and-skips|errors] [--settings FILE] [--game DIR] [--call-letters XX] "
                  "[--yes]";
        c.description = "Reads the exchange database GVT-DataExport.sqlite of a folder back into the game "
                        "files, and logs every row to GVT-ImportLog.log in that folder.";
        // These defaults mirror cmdImport, which falls back to skip for --existing and to all for
        // --log. Import always reads the database, so --kinds is limited to the kinds that have a
        // table there.
        c.options = {{"kinds", "LIST|all", "comma-separated kind words as dump takes them (default all)"},
                     {"folder", "DIR", "the folder of the exchange database (default the current one)"},
                     {"existing", "skip|update", "keep (the default) or overwrite records that exist"},
                     {"log", "all|errors-and-skips|errors", "what the import log holds (default all)"}};
        c.opensGame = true;
        // An import that ran to its end can still give 1 when it had errors, so 1 does not mean
        // that nothing was imported.
        c.exits = runExits("the import failed, had errors or was declined");
        c.example = "import --kinds items --folder /tmp/out --existing update --game /srv/mbbsemu --yes";
        t.push_back(c);
    }
    {
        Command c;
        c.name = "delete";
        c.run = cmdDelete;
        c.group = CommandGroup::Exchange;
        c.summary = "delete every record of kinds, or a range of numbers";
        c.usage = "delete --kinds LIST (--all | --from N --to M) [--map M] [--settings FILE] [--game DIR] "
                  "[--call-letters XX] [--yes]";
        c.description = "Deletes every record of the chosen kinds, or those numbered N to M. A range of "
                        "rooms is taken from one map.";
        // cmdDelete checks how these combine: either --all alone or both --from and --to, and a
        // range that includes rooms also needs --map. The usage shows --map as optional because
        // other kinds do not need it.
        c.options = {{"kinds", "LIST", "comma-separated kind words as dump takes them (required)"},
                     {"all", "", "delete every record of the kinds"},
                     {"from", "N", "the first number of the range"},
                     {"to", "M", "the last number of the range"},
                     {"map", "M", "the map of a range of rooms"}};
        c.opensGame = true;
        c.exits = runExits("the deletion failed or was declined");
        c.example = "delete --kinds rooms --from 10 --to 20 --map 3 --game /srv/mbbsemu --yes";
        t.push_back(c);
    }

    // Maps and text
    {
        Command c;
        c.name = "map";
        c.run = cmdMap;
        c.group = CommandGroup::MapsAndText;
        c.summary = "draw the map around a room, as JSON or a PNG picture";
        c.usage = "map MAP ROOM [--small] [--follow-map-changes] [--no-colors] (--json | --png FILE) "
                  "[--settings FILE] [--game DIR] [--call-letters XX] [--yes]";
        c.description = "Draws the rooms around room ROOM of map MAP on a 41 by 41 grid, found by following "
                        "exits, as the map window does: every used cell and every line as JSON on standard "
                        "output, or the picture as a PNG file.";
        c.positionals = 2;
        c.positionalKind = PositionalKind::Number;
        // The output form is a choice between --json, a flag, and --png, which takes a file name;
        // the row registers them separately and only the usage shows them as alternatives.
        c.options = {{"small", "", "the smaller map (19 rows)"},
                     {"follow-map-changes", "", "follow exits of type Map Change onto other maps"},
                     {"no-colors", "", "draw every line black and no up/down colours"},
                     {"json", "", "print the cells and lines as JSON"},
                     {"png", "FILE", "write the picture to FILE"}};
        c.opensGame = true;
        c.exits = runExits("the room file did not open, the room does not exist or the picture could "
                           "not be written");
        c.example = "map 1 1 --small --png map.png --game /srv/mbbsemu";
        t.push_back(c);
    }
    {
        Command c;
        c.name = "render-text";
        c.run = cmdRenderText;
        c.group = CommandGroup::MapsAndText;
        c.summary = "draw a textblock or an ANSI file as the preview does";
        c.usage = "render-text (--textblock N [--part P] | --file FILE) (--json | --png FILE) "
                  "[--settings FILE] [--game DIR] [--call-letters XX] [--yes]";
        c.description = "Draws a textblock of the game, or an ANSI file, on an 80 by 25 terminal screen "
                        "in code page 437 as the preview window does: every drawn cell and the cursor as "
                        "JSON on standard output, or the picture as a PNG file.";
        c.options = {{"textblock", "N", "the textblock's number, 0 to 32767"},
                     {"part", "P", "the textblock's part, 0 to 32767 (default 0)"},
                     {"file", "FILE", "an ANSI file instead of a textblock"},
                     {"json", "", "print the cells and the cursor as JSON"},
                     {"png", "FILE", "write the picture to FILE"}};
        // Set for the whole row, so the game options are accepted with --file too, although the
        // text then comes from a file and not from a textblock.
        c.opensGame = true;
        c.exits = runExits("the textblock or file could not be read or the picture could not be written");
        c.example = "render-text --textblock 140 --json --game /srv/mbbsemu";
        t.push_back(c);
    }

    // Legacy files
    {
        Command c;
        c.name = "convert";
        c.run = cmdConvert;
        c.group = CommandGroup::LegacyFiles;
        c.summary = "convert legacy Btrieve .DAT files into game files";
        c.usage = "convert FILE.DAT... | DIR";
        c.description = "Converts legacy Btrieve .DAT files (version 5 or 6), or every .DAT of a folder, "
                        "into the host's game files beside them, printing per file the version, record "
                        "length, keys and records converted (and any skipped, with why). The .DAT is only "
                        "read; an existing game file is never replaced.";
        c.positionals = 1;
        // With positionals = 1 this means one path or more. cmdConvert decides for each path
        // whether it is a folder or a file, so both may be mixed in one call.
        c.morePositionals = true;
        c.positionalKind = PositionalKind::FileOrFolder;
        c.exits = runExits("a file could not be converted");
        c.example = "convert /srv/backup/WCCITEM2.DAT";
        t.push_back(c);
    }
    {
        Command c;
        c.name = "stat";
        c.run = cmdStat;
        c.group = CommandGroup::LegacyFiles;
        c.summary = "show a game file's record length, page size, record count and keys";
        c.usage = "stat FILE [--json]";
        c.description = "Prints the record length, page size, record count and key segments of one game "
                        "file, or of a legacy .DAT where the game file exists only as one.";
        // The file is named directly, so opensGame stays unset and none of the shared game options
        // are registered for stat.
        c.positionals = 1;
        c.positionalKind = PositionalKind::File;
        c.options = {{"json", "", "print them as JSON"}};
        c.exits = runExits("the file could not be opened or read");
        c.example = "stat /srv/mbbsemu/wccitem2.dat --json";
        t.push_back(c);
    }

    // Runs once all rows are in place and sorts every option name into flags or values. The merged
    // list is a local copy, so c.options keeps only the command's own options. For dump, which has
    // none, the result is settings, game and call-letters in values and yes in flags.
    for (Command& c : t) {
        std::vector<OptionHelp> all = c.options;
        // The two iterators come from separate calls, which works only because gameOptions()
        // returns a reference to one static vector; returned by value, they would belong to
        // different vectors.
        if (c.opensGame)
            all.insert(all.end(), gameOptions().begin(), gameOptions().end());
        // The conditional yields the member vector itself and not a copy, so push_back changes the
        // row.
        for (const OptionHelp& o : all)
            (o.arg.empty() ? c.flags : c.values).push_back(o.name);
    }
    return t;
}

} // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Being local to the function, it is also ready whenever table() asks for it, whatever the
// order of static initialization. An option added here reaches every row with opensGame set, but
// the usage strings name these options by hand.
const std::vector<OptionHelp>& gameOptions()
{
    static const std::vector<OptionHelp> options = {
        {"settings", "FILE", "the settings file (default the editor's own)"},
        {"game", "DIR", "the game folder, for this run only"},
        {"call-letters", "XX", "the call letters, for this run only"},
        {"yes", "", "answer Yes to every question"}};
    return options;
}

const char* groupCaption(CommandGroup group)
{
    // There is no default case, so a compiler that checks enum switches can point out a group
    // added without a caption.
    switch (group) {
    case CommandGroup::Game:
        return "Game";
    case CommandGroup::Tools:
        return "Tools";
    case CommandGroup::Exchange:
        return "Exchange";
    case CommandGroup::MapsAndText:
        return "Maps and text";
    case CommandGroup::LegacyFiles:
        return "Legacy files";
    }
    // Reached only for a value that matches no case; it keeps the function from running off its
    // end without a result.
    return "";
}

// table() runs once, on the first call, and every later call returns the same rows. The vector is
// const and never grows, so pointers and references to its rows stay valid.
const std::vector<Command>& allCommands()
{
    static const std::vector<Command> commands = table();
    return commands;
}

} // namespace gvt::cli
