/*
 * Implements the bulk tools as questions followed by a BulkPass that runBulkPass carries out. Each
 * tool asks first and returns false on a refusal, before any file is touched. It then fills a pass
 * through itemPass or monsterPass, looks up the fields it needs in the record layout, and stores a
 * change function that captures those fields and the answers by value. The change function is
 * called once per record and only edits the working record; reading, writing, progress and the
 * transaction belong to runBulkPass.
 */
#include "core/tools/bulktools.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/base/runtimeerror.h"
#include "core/game/game.h"
#include "core/records/workingrecord.h"
#include "core/tools/bulkpass.h"
#include "core/tools/toolhooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace gvt {

namespace {

// The largest value an unsigned 32-bit experience field can hold, kept as a double because
// products are compared with it before they are stored.
constexpr double U32Max = 4294967295.0;

// Items whose limit the game needs; they are left as they are.
constexpr std::array<std::int32_t, 7> KeptLimitedItems = {839, 1078, 1326, 1531, 1643, 1686, 1749};
// Items rewritten with their limit unchanged.
constexpr std::int32_t KeptLimitFirst = 1008;
constexpr std::int32_t KeptLimitLast = 1065;

// An ability slot holding either of these numbers counts as a level restriction.
constexpr std::int32_t MinLevelAbility = 135;
constexpr std::int32_t MaxLevelAbility = 136;

// A divisor or factor typed into its prompt: the leading value rounded to a
// 16-bit whole number, held to 2..20; 0 when the answer ends the tool.
int timesFromAnswer(const std::string& answer)
{
    const double v = roundHalfEven(leadingValue(answer));
    // Written as a negated range test so that a NaN fails it too. An answer such as 40000 raises
    // the overflow error here instead of being clamped to 20.
    if (!(v >= -32768.0 && v <= 32767.0))
        throw RuntimeError(rterr::Overflow);
    // Zero and negative answers must be caught before the clamp, which would turn them into 2.
    // Past this point 1 becomes 2, 7 stays 7 and 50 becomes 20.
    if (v <= 0.0)
        return 0;
    return std::clamp(static_cast<int>(v), 2, 20);
}

// A number as the messages write it: plain decimal, no exponent for whole
// numbers in the 32-bit range.
std::string plainNumber(double v)
{
    char buf[64];
    // Whole numbers below 1e15 print all their digits, so the cap reads 4294967295; others get up
    // to 15 significant digits, so 1500.5 reads 1500.5.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

bool confirmed(Prompter& prompter, const std::string& question)
{
    // No is the default button, so changing a whole file takes a deliberate Yes.
    return prompter.askYesNo(question, {}, DefaultButton::No);
}

BulkPass itemPass(std::string caption, std::string firstFailure, std::string endMessage)
{
    BulkPass p;
    p.file = FileId::Item;
    p.editorForm = "frmItem";
    // The label is built before the caption is moved from; swapping the two lines would leave it
    // without its text.
    p.label = caption + "...";
    p.caption = std::move(caption);
    p.firstFailure = std::move(firstFailure);
    p.updateFailure = "mnuNoLimited BUPDATE, Error: ";
    p.endMessage = std::move(endMessage);
    return p;
}

// Unlike itemPass, this takes the update prefix from the caller and fixes the prefix for a failed
// first read.
BulkPass monsterPass(std::string caption, std::string updateFailure, std::string endMessage)
{
    BulkPass p;
    p.file = FileId::Monster;
    p.editorForm = "frmMonster";
    p.label = caption + " ...";
    p.caption = std::move(caption);
    p.firstFailure = "mnuExp_Click BGETFIRST, Error: ";
    p.updateFailure = std::move(updateFailure);
    p.endMessage = std::move(endMessage);
    return p;
}

// Runs a tool's questions and pass under the run-time error guard.
template <class F> bool guardedTool(Prompter& prompter, F&& tool)
{
    // Stays false unless the tool returns true, so an error raised in a question or a layout
    // lookup counts as not completed. runBulkPass has a guard of its own inside this one.
    bool completed = false;
    guarded(prompter, [&] { completed = tool(); });
    return completed;
}

} // namespace

bool runNoLimitedItems(Game& game, Prompter& prompter, const ToolHooks& hooks)
{
    return guardedTool(prompter, [&] {
        if (!confirmed(prompter, "Are you sure you want to remove the game limits from all items?"))
            return false;
        BulkPass p = itemPass("Removing Limits on Items", "mnuNoLimited_Click, BGETFIRST, item, Error: ",
                              "Only the items listed in the general help are now limited.");
        // Looked up once before the pass, so the change function does no search by name for each
        // record.
        const int number = game.record(RecordKind::Item).layout().at("Number");
        const int limit = game.record(RecordKind::Item).layout().at("Game Limit");
        p.change = [number, limit](WorkingRecord& item) {
            const std::int32_t n = item.integer(number);
            // False leaves these items unwritten, while items 1008 to 1065 return true and are
            // written with their limit as it was. So 839 is passed over, 1007 gets limit 0 and
            // 1008 keeps its limit.
            if (std::find(KeptLimitedItems.begin(), KeptLimitedItems.end(), n) != KeptLimitedItems.end())
                return false;
            if (n < KeptLimitFirst || n > KeptLimitLast)
                item.setInteger(limit, 0);
            return true;
        };
        return runBulkPass(game, prompter, hooks, p);
    });
}

bool runNoLevelRestrictions(Game& game, Prompter& prompter, const ToolHooks& hooks)
{
    return guardedTool(prompter, [&] {
        if (!confirmed(prompter, "Are you sure you remove the level restrictions from all items?"))
            return false;
        BulkPass p = itemPass("Removing Level Restrictions on Items",
                              "mnuNoLevelRestrictions_Click, BGETFIRST, item, Error: ", "Complete!");
        const RecordLayout& layout = game.record(RecordKind::Item).layout();
        std::array<int, 20> ability{}, value{};
        // Pairs each ability slot with its value under the same index, from "Ability 0" to
        // "Ability 19".
        for (int i = 0; i < 20; ++i) {
            ability[static_cast<std::size_t>(i)] = layout.at("Ability " + std::to_string(i));
            value[static_cast<std::size_t>(i)] = layout.at("Ability Value " + std::to_string(i));
        }
        p.change = [ability, value](WorkingRecord& item) {
            for (std::size_t i = 0; i < ability.size(); ++i) {
                const std::int32_t a = item.integer(ability[i]);
                // A matching slot is zeroed in place together with its value, and the other slots
                // keep their positions. The loop does not stop at a match, because an item can
                // carry both a minimum and a maximum level.
                if (a == MinLevelAbility || a == MaxLevelAbility) {
                    item.setInteger(ability[i], 0);
                    item.setInteger(value[i], 0);
                }
            }
            // Returned whether or not a slot matched, so items without a level restriction are
            // written as well.
            return true;
        };
        return runBulkPass(game, prompter, hooks, p);
    });
}

bool runDivideAllExp(Game& game, Prompter& prompter, const ToolHooks& hooks)
{
    return guardedTool(prompter, [&] {
        const int divisor = timesFromAnswer(
            prompter.input("Divide monster exp by how many times (2-20)?\r\n(Minimum exp will be 1)",
                           "Monster EXP Divider", "2"));
        if (divisor == 0)
            return false;
        // The question names the divisor after clamping, so typing 50 asks about dividing by 20.
        if (!confirmed(prompter,
                       "Are you sure you want to DIVIDE monster EXP by " + std::to_string(divisor) + "?"))
            return false;
        BulkPass p = monsterPass("Dividing Monster EXP", "Update record Error, ",
                                 "Monster experience successfully divided by " + std::to_string(divisor));
        const int experience = game.record(RecordKind::Monster).layout().at("Experience");
        p.change = [experience, divisor](WorkingRecord& monster) {
            // The minimum holds for the stored, rounded value.
            double exp = roundHalfEven(u32Read(monster.integer(experience)) / divisor);
            // With a divisor of 20, an experience of 3 gives 0.15, rounds to 0 and is raised to 1.
            // A monster with 0 experience also ends at 1.
            if (exp < 1.0)
                exp = 1.0;
            // Between 1 and 4294967295 here: the store cannot overflow.
            monster.setInteger(experience, u32Store(exp));
            return true;
        };
        return runBulkPass(game, prompter, hooks, p);
    });
}

bool runMultiplyAllExp(Game& game, Prompter& prompter, const ToolHooks& hooks)
{
    return guardedTool(prompter, [&] {
        const std::string title = "Monster EXP multiplier";
        const int factor =
            timesFromAnswer(prompter.input("Multiply monster exp by how many times (2-20)?", title, "2"));
        if (factor == 0)
            return false;
        double cap = leadingValue(prompter.input(
            "Do you want to place a cap on the monster exp?\r\n(enter 0 for a max of 4,294,967,295)", title,
            "0"));
        // Zero, a negative number or one above the field's range all mean the largest storable
        // value. This comes before the confirmation so that the question shows the cap the run
        // will use.
        if (cap <= 0.0 || cap > U32Max)
            cap = U32Max;
        if (!confirmed(prompter, "Are you sure you want to increase monster EXP by " +
                                     std::to_string(factor) + "x, and cap the experience at " +
                                     plainNumber(cap) + "?"))
            return false;
        BulkPass p = monsterPass("Multiplying Monster EXP", "mnuExp_Click BUPDATE, Error: ",
                                 "Monster experience successfully multiplied by " + std::to_string(factor));
        const int experience = game.record(RecordKind::Monster).layout().at("Experience");
        p.change = [experience, factor, cap](WorkingRecord& monster) {
            double exp = u32Read(monster.integer(experience)) * factor;
            // With factor 5 and cap 1000, an experience of 300 gives 1500 and is stored as 1000.
            // The cap also lowers a monster that was already above it: 2000 ends at 1000.
            if (exp > cap)
                exp = cap;
            // Between 1 and 4294967295 here: the store cannot overflow.
            monster.setInteger(experience, u32Store(exp));
            return true;
        };
        return runBulkPass(game, prompter, hooks, p);
    });
}

bool runResetLastKilledTimes(Game& game, Prompter& prompter, const ToolHooks& hooks)
{
    return guardedTool(prompter, [&] {
        if (!confirmed(prompter, "Are you sure you want to reset the monster's Last killed times?"))
            return false;
        BulkPass p =
            monsterPass("Reseting Monster Last Killed Date/Time", "Update record Error, ", "Complete!");
        const int date = game.record(RecordKind::Monster).layout().at("Date Killed");
        const int time = game.record(RecordKind::Monster).layout().at("Time Killed");
        // Date and time are cleared in the same write, so no record keeps one without the other.
        p.change = [date, time](WorkingRecord& monster) {
            monster.setInteger(date, 0);
            monster.setInteger(time, 0);
            return true;
        };
        return runBulkPass(game, prompter, hooks, p);
    });
}

} // namespace gvt
