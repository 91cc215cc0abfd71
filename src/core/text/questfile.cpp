/*
 * Turns the text of a quest file into a flat list of tree nodes, and later looks up the details of
 * a single line. Both parseQuestFile and questDetails split the text with questLines and classify
 * lines with kindOf, so the line number kept in an entry or comment node finds the same line while
 * the text is unchanged. Nodes name their parent by its index in the list, and a parent precedes
 * its children. The splitting helpers return views into the caller's text, which must outlive
 * them.
 */
#include "core/text/questfile.h"

#include <algorithm>

namespace gvt {

namespace {

constexpr std::size_t CommentShown = 40;

enum class LineKind { Skipped, Quest, Group, Comment, Entry };

LineKind kindOf(std::string_view line)
{
    if (line.empty() || line[0] == '#')
        return LineKind::Skipped;
    // Two dashes start a group and one dash a quest; a lone "-" is a quest with an empty name.
    if (line[0] == '-')
        return line.size() > 1 && line[1] == '-' ? LineKind::Group : LineKind::Quest;
    if (line[0] == '\'')
        return LineKind::Comment;
    return LineKind::Entry;
}

std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = line.find('|', start);
        out.push_back(
            line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    // Pads to four fields so callers can read f[0] to f[3] unchecked: "5|2" gives "5", "2" and two
    // empty views.
    out.resize(std::max<std::size_t>(out.size(), 4));
    return out;
}

std::string_view commentText(std::string_view line)
{
    std::string_view text = line.substr(1);
    return text.substr(0, text.find('|'));
}

// The leading decimal value of a field, 0 when there is none or it does not
// fit 32 bits.
std::int32_t fieldNumber(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    long long v = 0;
    bool any = false;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
        v = v * 10 + (field[i++] - '0');
        any = true;
        // Ends long digit runs before v can overflow. 2147483648 passes here because -2147483648
        // fits 32 bits; the positive value becomes 0 once the sign is applied.
        if (v > 2147483648LL)
            return 0;
    }
    if (!any)
        return 0;
    v = negative ? -v : v;
    if (v > 2147483647LL)
        return 0;
    return static_cast<std::int32_t>(v);
}

} // namespace

std::vector<std::string_view> questLines(std::string_view content)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] != '\n' && content[i] != '\r')
            continue;
        lines.push_back(content.substr(start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise add an empty line and shift the
        // numbers of later lines.
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < content.size())
        lines.push_back(content.substr(start));
    return lines;
}

std::vector<QuestNode> parseQuestFile(std::string_view content)
{
    std::vector<QuestNode> nodes;
    nodes.push_back({QuestNode::Kind::Root, "Quests", "Tree Quests", -1, 0});
    int lastQuest = 0;   // the root while there is none
    int lastHeading = 0; // the last quest or group
    const std::vector<std::string_view> lines = questLines(content);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const int lineNumber = static_cast<int>(i) + 1;
        // Taken before the node is added, so a quest right after the root is "Tree 2". Entries and
        // comments count as well.
        const std::string position = "Tree " + std::to_string(nodes.size() + 1);
        switch (kindOf(line)) {
        case LineKind::Skipped:
            break;
        case LineKind::Quest:
            nodes.push_back({QuestNode::Kind::Quest, std::string(line.substr(1)), position, 0, 0});
            lastQuest = lastHeading = static_cast<int>(nodes.size()) - 1;
            break;
        case LineKind::Group:
            // Hangs under the latest quest, not the latest group, so groups do not nest; before
            // the first quest the parent is the root.
            nodes.push_back({QuestNode::Kind::Group, std::string(line.substr(2)), position, lastQuest, 0});
            lastHeading = static_cast<int>(nodes.size()) - 1;
            break;
        case LineKind::Comment: {
            std::string text(commentText(line));
            if (line.size() >= CommentShown)
                text = text.substr(0, CommentShown) + "...";
            nodes.push_back({QuestNode::Kind::Comment, std::move(text), "Cmnt " + std::to_string(lineNumber),
                             lastHeading, lineNumber});
            break;
        }
        case LineKind::Entry: {
            const auto f = fields(line);
            // "12|3|15|Find the key" shows as "12 - p3 --> 15"; the description is left to
            // questDetails.
            std::string text = std::string(f[0]) + " - p" + std::string(f[1]) + " --> " + std::string(f[2]);
            nodes.push_back({QuestNode::Kind::Entry, std::move(text), "Line " + std::to_string(lineNumber),
                             lastHeading, lineNumber});
            break;
        }
        }
    }
    return nodes;
}

std::optional<QuestDetails> questDetails(std::string_view content, int line)
{
    const std::vector<std::string_view> lines = questLines(content);
    // A line below 1 must be turned away before the cast, where it would wrap to a huge index.
    if (line < 1 || static_cast<std::size_t>(line) > lines.size())
        return std::nullopt;
    const std::string_view text = lines[static_cast<std::size_t>(line) - 1];
    switch (kindOf(text)) {
    case LineKind::Comment:
        return QuestDetails{0, 0, 0, std::string(commentText(text))};
    case LineKind::Entry: {
        const auto f = fields(text);
        return QuestDetails{fieldNumber(f[0]), fieldNumber(f[1]), fieldNumber(f[2]), std::string(f[3])};
    }
    default:
        return std::nullopt;
    }
}

} // namespace gvt
