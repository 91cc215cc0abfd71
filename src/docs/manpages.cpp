#include "docs/manpages.h"

#include "cli/commands.h"
#include "cli/help.h"
#include "docs/editorhelp.h"

#include <set>
#include <vector>

namespace gvt::docs {

using cli::Command;
using cli::OptionHelp;

namespace {

const char* const DumpKinds[] = {"races", "classes",  "spells",     "monsters", "items",   "shops",
                                 "rooms", "messages", "textblocks", "users",    "actions", "bankbooks"};

std::string version()
{
    return std::to_string(GVT_VERSION_MAJOR) + "." + std::to_string(GVT_VERSION_MINOR) + "." +
           std::to_string(GVT_VERSION_PATCH);
}

// Text for a roff line: backslashes escaped, and a line that would start
// with a control character guarded. `literal` also makes every hyphen a
// minus sign, as typed options and commands need.
std::string roff(const std::string& text, bool literal = false)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-' && literal)
            out += "\\-";
        else
            out.push_back(c);
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

// A paragraph per blank-line-separated block of `text`.
std::string paragraphs(const std::string& text)
{
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find("\n\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (!out.empty())
            out += ".PP\n";
        out += roff(text.substr(start, end - start)) + "\n";
        start = end + 2;
    }
    return out;
}

// A synopsis in bold command and option words, the rest in italics where it
// names a value.
std::string synopsis(const std::string& line)
{
    std::string out;
    for (const std::string& w : cli::synopsisWords(line)) {
        // A bracketed group stays on one line.
        std::string word = roff(w, true);
        for (std::size_t at = word.find(' '); at != std::string::npos; at = word.find(' ', at + 2))
            word.replace(at, 1, "\\ ");
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

std::string optionItem(const OptionHelp& o)
{
    std::string out = ".TP\n\\fB\\-\\-" + roff(o.name, true) + "\\fR";
    if (!o.arg.empty())
        out += " \\fI" + roff(o.arg, true) + "\\fR";
    return out + "\n" + roff(o.text) + "\n";
}

std::string header(const std::string& name, const std::string& date)
{
    return ".\\\" Written by gvt-docs from the programs' own help; do not edit.\n"
           ".TH " +
           name + " 1 \"" + date + "\" \"Gloomvane Vorth " + version() + "\" \"User Commands\"\n.nh\n.ad l\n";
}

std::string shellWords(const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

// The words an option's value completes to, or a marker for files and
// folders: "@file", "@dir", "@kinds" or nothing.
std::string valueWords(const OptionHelp& o)
{
    if (o.arg.find("FILE") != std::string::npos)
        return "@file";
    if (o.arg.find("DIR") != std::string::npos)
        return "@dir";
    std::vector<std::string> words;
    bool kinds = false;
    std::string part;
    const std::string arg = o.arg + "|";
    for (char c : arg) {
        if (c != '|') {
            part.push_back(c);
            continue;
        }
        if (part == "LIST")
            kinds = true;
        else if (!part.empty() && part.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos)
            words.push_back(part);
        part.clear();
    }
    if (kinds)
        words.insert(words.begin(), "@kinds");
    if (o.arg.find('|') == std::string::npos && !kinds)
        return "";
    return shellWords(words);
}

} // namespace

std::string cliManPage(const std::string& date)
{
    std::string out = header("GVT\\-CLI", date);
    out += ".SH NAME\ngvt\\-cli \\- edit MajorMUD game data from the command line\n";
    out += ".SH SYNOPSIS\n.B gvt\\-cli\n.I COMMAND\n[\\fIoptions\\fR]\n.br\n.B gvt\\-cli\n.I COMMAND\n"
           ".B \\-\\-help\n.br\n.B gvt\\-cli \\-\\-version\n";
    out += ".SH DESCRIPTION\n";
    out +=
        paragraphs("gvt-cli runs the core of the Gloomvane Vorth editor, gvt(1), without windows: it opens "
                   "a game's data files (MBBSEmu's SQLite game files, or legacy Btrieve .DAT files it "
                   "converts) as the editor does, and checks, dumps, changes, exports and imports them.\n\n"
                   "Messages and questions go to standard error, so standard output holds only a "
                   "command's result. The bulk tools ask their Yes/No questions on the terminal; --yes "
                   "answers Yes, and with no terminal the answer is No and nothing changes. A wrong "
                   "command line is refused before anything is opened.");
    out += ".SH COMMANDS\n";
    const cli::CommandGroup groups[] = {cli::CommandGroup::Game, cli::CommandGroup::Tools,
                                        cli::CommandGroup::Exchange, cli::CommandGroup::MapsAndText,
                                        cli::CommandGroup::LegacyFiles};
    for (cli::CommandGroup g : groups) {
        out += ".SS \"" + std::string(cli::groupCaption(g)) + "\"\n";
        for (const Command& c : cli::allCommands()) {
            if (c.group != g)
                continue;
            out += ".TP\n\\fBgvt\\-cli " + roff(c.name, true) + "\\fR \\- " + roff(c.summary) + "\n";
            out += ".RS\n.PP\n.B gvt\\-cli\n" + synopsis(c.usage) + "\n.PP\n";
            out += paragraphs(c.description);
            if (!c.options.empty()) {
                out += ".PP\nOptions:\n";
                for (const OptionHelp& o : c.options)
                    out += optionItem(o);
            }
            if (c.opensGame)
                out += ".PP\nIt takes the game options (below).\n";
            out += ".PP\nExit status:\n";
            for (const cli::ExitHelp& e : c.exits)
                out += ".TP\n.B " + std::to_string(e.code) + "\n" + roff(e.text) + "\n";
            out += ".PP\nExample:\n.RS\n.EX\ngvt\\-cli " + roff(c.example, true) + "\n.EE\n.RE\n.RE\n";
        }
    }
    out += ".SH \"GAME OPTIONS\"\nEvery command that opens the game takes these:\n";
    for (const OptionHelp& o : cli::gameOptions())
        out += optionItem(o);
    out +=
        ".PP\n" +
        roff("The folder of an explicit --settings FILE must exist. A settings file that is a symbolic link "
             "is written through to its target; one that is not a regular file is never read or written, "
             "and the run says so and goes on with the defaults.") +
        "\n";
    out += ".SH \"GENERAL OPTIONS\"\n";
    out +=
        optionItem({"help", "", "Show the overview of the commands; after a command, that command's help."});
    out += optionItem({"version", "", "Show the program's version."});
    out += ".SH \"EXIT STATUS\"\n.TP\n.B 0\nThe run completed.\n.TP\n.B 1\nIt failed or was declined.\n"
           ".TP\n.B 2\nWrong command line: an unknown option, a missing value, an extra argument, or a "
           "number the command does not take.\n";
    out += ".SH FILES\n.TP\n.I $XDG_CONFIG_HOME/gloomvane\\-vorth/settings.ini\n"
           "The editor's settings file, used when no \\-\\-settings is given: the game folder and call "
           "letters.\n";
    out += ".SH \"SEE ALSO\"\n.BR gvt (1)\n";
    return out;
}

std::string editorManPage(const std::string& date)
{
    std::string out = header("GVT", date);
    out += ".SH NAME\ngvt \\- " + roff(EditorDescription) + "\n";
    out += ".SH SYNOPSIS\n.B gvt\n[\\fB\\-\\-settings\\fR \\fIFILE\\fR]\n.br\n.B gvt \\-\\-help\n.br\n"
           ".B gvt \\-\\-version\n";
    out += ".SH DESCRIPTION\n";
    out += paragraphs(
        "gvt is a desktop editor for the game data of MajorMUD, the multi-user dungeon of the bulletin-board "
        "era, as sysops run it today under MBBSEmu. It opens a game's twelve data files and edits items, "
        "monsters, rooms, spells, classes, races, shops, messages, textblocks, players, actions and "
        "bankbooks; draws and edits the maps; runs bulk changes; exports and imports the data; and compiles "
        "the game's update file.\n\n"
        "On first start it writes a full-size demo game into its configuration folder and opens it. Point "
        "it at a real game with File > Settings (the game folder and the two call letters). Edit a game "
        "only while it is stopped: MBBSEmu caches records.\n\n"
        "gvt-cli(1) runs the same core from a terminal.");
    out += ".SH OPTIONS\n";
    for (const EditorOption* o : EditorOptions) {
        out += ".TP\n";
        if (*o->shortName)
            out += "\\fB\\-" + roff(o->shortName, true) + "\\fR, ";
        out += "\\fB\\-\\-" + roff(o->name, true) + "\\fR";
        if (*o->arg)
            out += " \\fI" + roff(o->arg, true) + "\\fR";
        out += "\n" + roff(o->text) + "\n";
    }
    out += ".PP\nIt also takes the options of every Qt program, such as \\fB\\-platform\\fR and "
           "\\fB\\-style\\fR.\n";
    out += ".SH ENVIRONMENT\n.TP\n.B QT_SCALE_FACTOR\nScales every window, e.g. 1.5 or 2.\n"
           ".TP\n.B XDG_CONFIG_HOME\nWhere the configuration folder is (default \\fI~/.config\\fR).\n";
    out += ".SH FILES\n.TP\n.I $XDG_CONFIG_HOME/gloomvane\\-vorth/settings.ini\nThe settings file.\n"
           ".TP\n.I $XDG_CONFIG_HOME/gloomvane\\-vorth/ability.sqlite\nThe ability database: names, colours "
           "and descriptions of the game's abilities.\n"
           ".TP\n.I $XDG_CONFIG_HOME/gloomvane\\-vorth/demo/\nThe demo game.\n";
    out += ".SH \"SEE ALSO\"\n.BR gvt\\-cli (1)\n";
    return out;
}

std::string cliBashCompletion()
{
    std::string commands;
    for (const Command& c : cli::allCommands())
        commands += (commands.empty() ? "" : " ") + c.name;
    std::string kinds = shellWords({std::begin(DumpKinds), std::end(DumpKinds)});

    std::string options = "    case \"$cmd\" in\n";
    std::string values = "    case \"$cmd $prev\" in\n";
    std::string positionals = "    case \"$cmd\" in\n";
    for (const Command& c : cli::allCommands()) {
        std::vector<std::string> names;
        for (const OptionHelp& o : cli::commandOptions(c)) {
            names.push_back("--" + o.name);
            if (o.arg.empty())
                continue;
            std::string words = valueWords(o);
            std::string action;
            if (words == "@file")
                action = "_gvt_cli_files";
            else if (words == "@dir")
                action = "_gvt_cli_dirs";
            else if (words.rfind("@kinds", 0) == 0)
                action = "_gvt_cli_words \"" + kinds + words.substr(6) + "\"";
            else if (!words.empty())
                action = "_gvt_cli_words \"" + words + "\"";
            else
                action = ":";
            values += "    \"" + c.name + " --" + o.name + "\") " + action + "; return ;;\n";
        }
        names.emplace_back("--help");
        options += "    " + c.name + ") opts=\"" + shellWords(names) + "\" ;;\n";
        std::string action;
        switch (c.positionalKind) {
        case cli::PositionalKind::Folder:
            action = "_gvt_cli_dirs";
            break;
        case cli::PositionalKind::File:
        case cli::PositionalKind::FileOrFolder:
            action = "_gvt_cli_files";
            break;
        case cli::PositionalKind::DumpKind:
            action = "_gvt_cli_words \"" + kinds + "\"";
            break;
        case cli::PositionalKind::None:
        case cli::PositionalKind::Number:
            break;
        }
        if (!action.empty())
            positionals += "    " + c.name + ") " + action + " ;;\n";
    }
    options += "    esac\n";
    values += "    esac\n";
    positionals += "    esac\n";

    return "# bash completion for gvt-cli, written by gvt-docs from its command table.\n"
           "_gvt_cli_words() { mapfile -t COMPREPLY < <(compgen -W \"$1\" -- \"$cur\"); }\n"
           "_gvt_cli_files() { compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- "
           "\"$cur\"); }\n"
           "_gvt_cli_dirs() { compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- "
           "\"$cur\"); }\n"
           "_gvt_cli()\n{\n"
           "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"\" cmd=\"${COMP_WORDS[1]}\" opts=\"\"\n"
           "    COMPREPLY=()\n"
           "    if [ \"$COMP_CWORD\" -gt 0 ]; then prev=\"${COMP_WORDS[COMP_CWORD-1]}\"; fi\n"
           "    if [ \"$COMP_CWORD\" -le 1 ]; then\n"
           "        _gvt_cli_words \"" +
           commands +
           " help --help --version\"\n"
           "        return\n"
           "    fi\n"
           "    if [ \"$cmd\" = help ]; then\n"
           "        [ \"$COMP_CWORD\" -eq 2 ] && _gvt_cli_words \"" +
           commands +
           "\"\n"
           "        return\n"
           "    fi\n" +
           values + options +
           "    if [[ \"$cur\" == -* ]]; then\n"
           "        _gvt_cli_words \"$opts\"\n"
           "        return\n"
           "    fi\n" +
           positionals + "}\ncomplete -F _gvt_cli gvt-cli\n";
}

} // namespace gvt::docs
