/*
 * Checks how a quest text becomes a tree of nodes and how one line is read back in detail. The
 * parser returns a flat list, root first, in which a node names its parent by index, and treeOf
 * turns that list into text for comparing. questDetails goes back to the same text by line number,
 * counted from one.
 */
#include "core/text/questfile.h"

#include <gtest/gtest.h>

#include <string>

using namespace gvt;

namespace {

using K = QuestNode::Kind;

// A negative parent marks the root, printed as "-".
std::string treeOf(const std::vector<QuestNode>& nodes)
{
    std::string out;
    for (const QuestNode& n : nodes)
        out += n.key + "<" +
               (n.parent < 0 ? std::string("-") : nodes[static_cast<std::size_t>(n.parent)].key) + ">" +
               n.text + "\n";
    return out;
}

} // namespace

TEST(QuestFile, FiveLineFormsAndTheirParents)
{
    for (const char* eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
        const std::string e = eol;
        const std::string file = "150|1|0|Before any quest" + e + "# a note" + e + e + "-Quest A" + e +
                                 "--Step 1" + e + "140|0|141|Greeting" + e + "'note" + e + "-Quest B" + e +
                                 "'under B|hidden" + e + "--Step 2" + e + "9" + e;
        const auto nodes = parseQuestFile(file);
        EXPECT_EQ(treeOf(nodes), "Tree Quests<->Quests\n"
                                 "Line 1<Tree Quests>150 - p1 --> 0\n"
                                 "Tree 3<Tree Quests>Quest A\n"
                                 "Tree 4<Tree 3>Step 1\n"
                                 "Line 6<Tree 4>140 - p0 --> 141\n"
                                 "Cmnt 7<Tree 4>note\n"
                                 "Tree 7<Tree Quests>Quest B\n"
                                 "Cmnt 9<Tree 7>under B\n"
                                 "Tree 9<Tree 7>Step 2\n"
                                 "Line 11<Tree 9>9 - p --> \n");
        EXPECT_EQ(nodes[2].kind, K::Quest);
        EXPECT_EQ(nodes[3].kind, K::Group);
        EXPECT_EQ(nodes[4].kind, K::Entry);
        EXPECT_EQ(nodes[5].kind, K::Comment);

        const auto entry = questDetails(file, 6);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->number, 140);
        EXPECT_EQ(entry->part, 0);
        EXPECT_EQ(entry->link, 141);
        EXPECT_EQ(entry->description, "Greeting");
        const auto comment = questDetails(file, 9);
        ASSERT_TRUE(comment);
        EXPECT_EQ(comment->description, "under B");
        EXPECT_EQ(comment->number, 0);
        const auto bare = questDetails(file, 11);
        ASSERT_TRUE(bare);
        EXPECT_EQ(bare->number, 9);
        EXPECT_EQ(bare->link, 0);
        EXPECT_EQ(bare->description, "");
        EXPECT_FALSE(questDetails(file, 2));  // a "#" line
        EXPECT_FALSE(questDetails(file, 40)); // gone from the file
    }
}

TEST(QuestFile, LongCommentsAreCutAtFortyWithDots)
{
    const std::string text45(44, 'c');
    // 38 characters stay whole and 39 already get the dots, though none of them is cut; 44 lose
    // their last four.
    const auto nodes =
        parseQuestFile("'" + text45 + "\n'" + std::string(38, 'd') + "\n'" + std::string(39, 'e'));
    ASSERT_EQ(nodes.size(), 4U);
    EXPECT_EQ(nodes[1].text, std::string(40, 'c') + "...");
    EXPECT_EQ(nodes[2].text, std::string(38, 'd'));
    EXPECT_EQ(nodes[3].text, std::string(39, 'e') + "...");
}

TEST(QuestFile, NumbersThatAreNotNumbersReadAsZero)
{
    // 99999999999 is beyond 32 bits and reads as 0 like "abc"; the description ends at the next
    // bar.
    const auto d = questDetails("abc|99999999999|-5|x|y", 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->number, 0);
    EXPECT_EQ(d->part, 0);
    EXPECT_EQ(d->link, -5);
    EXPECT_EQ(d->description, "x");
    // The root node is there even for an empty text.
    EXPECT_EQ(parseQuestFile("").size(), 1U);
    EXPECT_EQ(parseQuestFile("\r\r\n\n").size(), 1U);
}
