#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gvt {

// One node of the quest organizer's tree, read from the sysop's quest notes.
struct QuestNode {
    enum class Kind { Root, Quest, Group, Entry, Comment };
    Kind kind = Kind::Root;
    std::string text; // what the tree shows (8-bit, as in the file)
    std::string key;  // "Tree Quests", "Tree 3", "Line 12", "Cmnt 14"
    int parent = -1;  // index of the parent node; -1 for the root
    int line = 0;     // line number in the file (from 1) of entries and comments
};

// The tree of a quest file: the root "Quests" first, then one node per line
// that is neither empty nor starting with "#". Lines end at CR LF, LF or CR.
std::vector<QuestNode> parseQuestFile(std::string_view content);

// What selecting an entry or comment shows: the first three fields as
// numbers (0 where empty or not a number) and the description.
struct QuestDetails {
    std::int32_t number = 0;
    std::int32_t part = 0;
    std::int32_t link = 0;
    std::string description;
};

// The details of the line with that number, read from the file as it is now;
// nullopt when the file no longer has that line or it is no entry or comment.
std::optional<QuestDetails> questDetails(std::string_view content, int line);

// The file's lines, split as the parser splits them.
std::vector<std::string_view> questLines(std::string_view content);

} // namespace gvt
