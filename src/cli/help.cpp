/*
 * Builds the help and version texts as strings from the command and option tables; printing is
 * left to the caller. Prose and synopsis lines are both cut into words and joined again by one
 * line filler. They differ in the cutting, since a synopsis keeps a bracketed group as one word.
 * Option and command lists set a name beside its text by wrapping the text at a fixed column, then
 * putting the name in place of the first line's indent.
 */
#include "cli/help.h"

#include <cstdio>

namespace gvt::cli {

namespace {

// Column where the texts of a list start. With two spaces before the name and at least two after
// it, names of up to 21 characters share a line with their text.
constexpr std::size_t NameColumn = 25;

// Splits at spaces only. A run of spaces gives no empty words, and a single newline stays inside
// its word.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::string w;
    for (char c : text) {
        if (c == ' ') {
            if (!w.empty())
                out.push_back(std::move(w));
            // A moved-from string has an unspecified value, so it is emptied before the next word
            // is gathered.
            w.clear();
        } else {
            w.push_back(c);
        }
    }
    if (!w.empty())
        out.push_back(std::move(w));
    return out;
}

// Joins words greedily into lines, the first starting at firstIndent and the others at indent. The
// result ends in a newline, and without words it is just the indent and that newline; wrapSynopsis
// and entry rely on this.
std::string fill(const std::vector<std::string>& parts, std::size_t firstIndent, std::size_t indent,
                 std::size_t width)
{
    std::string out(firstIndent, ' ');
    std::size_t column = firstIndent;
    bool lineEmpty = true;
    for (const std::string& w : parts) {
        // The 1 is the space before the word: at column 5 and width 10, a word of 4 still fits and
        // one of 5 moves down. On an empty line the test is skipped, so an overlong word causes no
        // blank line.
        if (!lineEmpty && column + 1 + w.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += w;
        column += w.size();
        lineEmpty = false;
    }
    return out + "\n";
}

// A name column and its text: on one line when the name leaves room.
std::string entry(const std::string& name, const std::string& text)
{
    std::string head = "  " + name;
    if (head.size() + 2 <= NameColumn) {
        std::string first = head + std::string(NameColumn - head.size(), ' ');
        std::string body = wrapText(text, NameColumn);
        // The wrapped text starts with NameColumn spaces. They are cut off and replaced by the
        // name padded to the same length, so the line breaks still hold.
        return first + body.substr(NameColumn);
    }
    return head + "\n" + wrapText(text, NameColumn);
}

} // namespace

std::string wrapText(const std::string& text, std::size_t indent, std::size_t width)
{
    std::string out;
    std::size_t start = 0;
    // Paragraphs are kept apart by an empty line.
    while (start <= text.size()) {
        std::size_t end = text.find("\n\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (!out.empty())
            out += "\n";
        out += fill(words(text.substr(start, end - start)), indent, indent, width);
        // Steps over the two newlines. For the last paragraph end is the text's size, so this ends
        // the loop. Empty text still passes once and gives a line of indent, which entry needs for
        // its substr.
        start = end + 2;
    }
    return out;
}

// Spaces split only outside brackets: "map MAP [--png FILE]" gives three words. Both bracket types
// share one depth count, and a closing one at depth 0 is taken as plain text.
std::vector<std::string> synopsisWords(const std::string& line)
{
    std::vector<std::string> out;
    std::string w;
    int depth = 0;
    for (char c : line) {
        if (c == '[' || c == '(')
            ++depth;
        else if ((c == ']' || c == ')') && depth > 0)
            --depth;
        if (c == ' ' && depth == 0) {
            if (!w.empty())
                out.push_back(std::move(w));
            w.clear();
        } else {
            w.push_back(c);
        }
    }
    if (!w.empty())
        out.push_back(std::move(w));
    return out;
}

// Drops the newline that fill puts at the end, so the caller chooses what follows.
std::string wrapSynopsis(const std::string& line, std::size_t indent, std::size_t width)
{
    std::string out = fill(synopsisWords(line), 0, indent, width);
    out.pop_back();
    return out;
}

std::string optionWords(const OptionHelp& option)
{
    return "--" + option.name + (option.arg.empty() ? "" : " " + option.arg);
}

std::vector<OptionHelp> commandOptions(const Command& command)
{
    // A copy, so adding the game options leaves the command's own list unchanged.
    std::vector<OptionHelp> all = command.options;
    if (command.opensGame)
        all.insert(all.end(), gameOptions().begin(), gameOptions().end());
    return all;
}

std::string overviewHelp()
{
    std::string out = "usage: gvt-cli COMMAND [options]\n"
                      "       gvt-cli COMMAND --help\n"
                      "\n"
                      "Gloomvane Vorth's editor without windows: the same core on the game files.\n";
    // Sets the order of the groups in the help. A command whose group is missing from this list
    // would not be shown, so a new group must be added here too.
    const CommandGroup groups[] = {CommandGroup::Game, CommandGroup::Tools, CommandGroup::Exchange,
                                   CommandGroup::MapsAndText, CommandGroup::LegacyFiles};
    for (CommandGroup g : groups) {
        out += std::string("\n") + groupCaption(g) + ":\n";
        for (const Command& c : allCommands())
            if (c.group == g)
                out += entry(c.name, c.summary);
    }
    out += "\nOptions of the commands that open the game:\n";
    for (const OptionHelp& o : gameOptions())
        out += entry(optionWords(o), o.text);
    out += "\n";
    out += entry("--help", "show this text; after a command, that command's help");
    out += entry("--version", "show the program's version");
    out += "\n";
    out += wrapText("Messages and questions go to standard error; standard output holds only a command's "
                    "result. Exit status: 0 done, 1 failed or declined, 2 wrong command line. "
                    "'gvt-cli COMMAND --help' shows a command's options; the manual page is gvt-cli(1).",
                    0);
    return out;
}

std::string commandHelp(const Command& command)
{
    // The prefix "usage: gvt-cli " is 15 characters long, so continued lines start right below the
    // command's name.
    std::string out = wrapSynopsis("usage: gvt-cli " + command.usage, 15) + "\n\n";
    out += wrapText(command.description, 0);
    out += "\nOptions:\n";
    for (const OptionHelp& o : commandOptions(command))
        out += entry(optionWords(o), o.text);
    out += entry("--help", "show this text");
    // Each exit text is wrapped at indent 5. Two spaces and a one-digit code replace the first 3
    // of those spaces, which leaves 2 before the text.
    out += "\nExit status:\n";
    for (const ExitHelp& e : command.exits)
        out += "  " + std::to_string(e.code) + wrapText(e.text, 5).substr(3);
    out += "\nExample:\n  gvt-cli " + command.example + "\n";
    return out;
}

std::string versionText()
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "gvt-cli (Gloomvane Vorth) %d.%d.%d\n", GVT_VERSION_MAJOR,
                  GVT_VERSION_MINOR, GVT_VERSION_PATCH);
    return buf;
}

} // namespace gvt::cli
