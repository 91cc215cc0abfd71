/*
 * Checks the scripted prompter that answers questions in tests, and the Outcome that collects
 * warnings and failures for it to show. Answers are queued first and used up in order as questions
 * come, while what was asked or shown is recorded in shown and progress. An Outcome is filled,
 * merged with another by append and lastly sent to a prompter with showTo.
 */
#include "core/base/outcome.h"
#include "core/base/runtimeerror.h"
#include "support/scriptedprompter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace gvt;
using Kind = ScriptedPrompter::Kind;

namespace {

TEST(ScriptedPrompter, AnswersFromTheQueueInOrder)
{
    ScriptedPrompter p;
    p.answerYes();
    p.answerInput("1234");
    p.answerNo();
    EXPECT_TRUE(p.askYesNo("Continue Loading?"));
    EXPECT_EQ(p.input("Room number?", "Go to", "1"), "1234");
    EXPECT_FALSE(p.askYesNo("Really?", "Delete"));
    EXPECT_EQ(p.pendingAnswers(), 0u);

    ASSERT_EQ(p.shown.size(), 3u);
    EXPECT_EQ(p.shown[0].kind, Kind::Question);
    EXPECT_EQ(p.shown[0].answer, "Yes");
    EXPECT_EQ(p.shown[1].kind, Kind::Input);
    EXPECT_EQ(p.shown[1].text, "Room number?");
    EXPECT_EQ(p.shown[1].title, "Go to");
    EXPECT_EQ(p.shown[1].defaultValue, "1");
    EXPECT_EQ(p.shown[2].title, "Delete");
    EXPECT_EQ(p.shown[2].answer, "No");
}

TEST(ScriptedPrompter, AnEmptyQueueGivesTheDefaultAnswers)
{
    ScriptedPrompter p;
    EXPECT_FALSE(p.askYesNo("Q"));
    // The offered "default" is not used as the answer; the reply is empty until setDefaultInput
    // changes it.
    EXPECT_EQ(p.input("I", "", "default"), "");
    p.setDefaultYesNo(true);
    p.setDefaultInput("7");
    EXPECT_TRUE(p.askYesNo("Q"));
    EXPECT_EQ(p.input("I", "", ""), "7");
}

TEST(ScriptedPrompter, AnAnswerOfTheWrongKindIsAScriptError)
{
    ScriptedPrompter p;
    p.answerInput("x");
    EXPECT_THROW(p.askYesNo("Q"), std::logic_error);
    // Emptying the queue leaves the Yes below as the one pending answer, whether or not the
    // mismatch used up the "x".
    p.clearAnswers();
    p.answerYes();
    EXPECT_THROW(p.input("I", "", ""), std::logic_error);
}

TEST(ScriptedPrompter, RecordsMessagesAndProgress)
{
    ScriptedPrompter p;
    p.message("first", MessageIcon::Warning, "Title");
    p.progressOpen("Map Builder", "Please wait");
    p.progressPanel(1, "Status:");
    p.progressValue(10);
    p.progressPanel(2, "1/1");
    p.progressValue(55);
    p.processEvents();
    EXPECT_TRUE(p.progress.open);
    p.progressClose();
    p.message("second");

    EXPECT_EQ(p.messages(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(p.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(p.shown[0].title, "Title");
    EXPECT_EQ(p.texts(Kind::ProgressOpen), std::vector<std::string>{"Please wait"});
    // After closing, the caption, the last value and the panels can still be read; 55 replaced 10,
    // yet both calls count.
    EXPECT_FALSE(p.progress.open);
    EXPECT_EQ(p.progress.openCount, 1);
    EXPECT_EQ(p.progress.closeCount, 1);
    EXPECT_EQ(p.progress.caption, "Map Builder");
    EXPECT_EQ(p.progress.value, 55);
    EXPECT_EQ(p.progress.valueCalls, 2);
    EXPECT_EQ(p.progress.panels.at(1), "Status:");
    EXPECT_EQ(p.progress.panels.at(2), "1/1");
    EXPECT_EQ(p.processEventsCount, 1);

    p.answerYes();
    // clear wipes the record of what was shown but not the queue, so answers can be loaded before
    // it.
    p.clear();
    EXPECT_TRUE(p.shown.empty());
    EXPECT_EQ(p.progress.openCount, 0);
    EXPECT_EQ(p.pendingAnswers(), 1u);
}

TEST(Outcome, HoldsWhatWasFoundUntilTheEntryPointShowsItInOrder)
{
    Outcome first;
    first.warn("Incorrect Date format!");
    // A warning alone leaves the outcome ok with status 0.
    EXPECT_TRUE(first.ok());
    EXPECT_EQ(first.status(), 0);

    Outcome second;
    second.fail(RuntimeError(rterr::TypeMismatch));
    second.fail(3, "Function GetShopName, BGETEQUAL, Error: File Not Open (3)");
    // The entries move across behind the warning in their own order, which leaves second empty.
    first.append(std::move(second));
    EXPECT_TRUE(second.empty());
    EXPECT_FALSE(first.ok());
    // The first failure's status, not the last one's.
    EXPECT_EQ(first.status(), rterr::TypeMismatch);

    ScriptedPrompter p;
    first.showTo(p);
    ASSERT_EQ(p.shown.size(), 3u);
    EXPECT_EQ(p.shown[0].text, "Incorrect Date format!");
    EXPECT_EQ(p.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(p.shown[1].text, runtimeErrorText(rterr::TypeMismatch));
    EXPECT_EQ(p.shown[1].icon, MessageIcon::None);
    EXPECT_EQ(p.shown[2].text, "Function GetShopName, BGETEQUAL, Error: File Not Open (3)");
}

} // namespace
