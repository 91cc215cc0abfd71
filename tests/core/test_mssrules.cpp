/*
 * Checks the rules that turn stored record values into what an editor shows, and typed or picked
 * values back into what is stored. Tables of cases drive the shared test bodies for shown values,
 * spell growth and insert numbers. The other tests cover write-back of unchanged controls, packed
 * class limits, the monster group list, the setup of new records and typed names. A recurring
 * point is that showing a value differently must not by itself alter the stored one.
 */
#include "core/base/runtimeerror.h"
#include "core/editing/newrecord.h"
#include "core/records/monsterchoices.h"
#include "core/base/outcome.h"
#include "core/records/shownas.h"
#include "core/records/shownrewrite.h"
#include "core/records/spelllevels.h"
#include "core/records/workingrecord.h"


#include <gtest/gtest.h>

#include <string>

using namespace gvt;

namespace {

struct Rewrite {
    const char* what;
    // A plain function pointer lets one test body serve each of the display rules in the table.
    std::int32_t (*shown)(std::int32_t);
    std::int32_t stored;
    std::int32_t expected;
};

class RewriteTest : public ::testing::TestWithParam<Rewrite> {};

TEST_P(RewriteTest, ShowsTheValueTheEditorShows)
{
    const Rewrite& r = GetParam();
    EXPECT_EQ(r.shown(r.stored), r.expected) << r.what << " " << r.stored;
}

// In these cases undead keeps only 0 and 1, and attack types 4 and 7 show as 0. Message styles 32
// and 114 show as 0, 33 and 115 as 1, while 2 and 50 show as they are.
INSTANTIATE_TEST_SUITE_P(
    Values, RewriteTest,
    ::testing::Values(Rewrite{"undead", shownUndead, 0, 0}, Rewrite{"undead", shownUndead, 1, 1},
                      Rewrite{"undead", shownUndead, 2, 0}, Rewrite{"undead", shownUndead, 255, 0},
                      Rewrite{"attack", shownAttackType, 3, 3}, Rewrite{"attack", shownAttackType, 4, 0},
                      Rewrite{"attack", shownAttackType, 7, 0}, Rewrite{"style", shownMsgStyle, 0, 0},
                      Rewrite{"style", shownMsgStyle, 1, 1}, Rewrite{"style", shownMsgStyle, 32, 0},
                      Rewrite{"style", shownMsgStyle, 114, 0}, Rewrite{"style", shownMsgStyle, 33, 1},
                      Rewrite{"style", shownMsgStyle, 115, 1}, Rewrite{"style", shownMsgStyle, 50, 50},
                      Rewrite{"style", shownMsgStyle, 2, 2}));

TEST(ShownRewrite, AControlLeftAsShownWritesTheStoredValue)
{
    // Attack type 7 shows "None": browsing past it writes 7 again.
    EXPECT_EQ(keptUnlessChanged(7, shownAttackType(7), 0), 7);
    // Picking another entry writes that entry, even the shown one's neighbour.
    EXPECT_EQ(keptUnlessChanged(7, 0, 1), 1);
    // A style of 115 shows "No"; picking "Yes" writes 0.
    EXPECT_EQ(keptUnlessChanged(115, shownMsgStyle(115), 1), 115);
    // 115 is shown as 1, so a 0 in the control is a real change and replaces the stored value.
    EXPECT_EQ(keptUnlessChanged(115, shownMsgStyle(115), 0), 0);
}

TEST(ShownRewrite, TheClassLimitsHighByteSurvives)
{
    // The class is the low byte: 0x0203 gives 3, and -1, with all bits set, gives 255. Writing
    // class 7 into 0x0203 changes only that byte and gives 0x0207.
    EXPECT_EQ(classOfLimit(0x0203), 3);
    EXPECT_EQ(classOfLimit(-1), 255);
    EXPECT_EQ(limitWithClass(0x0203, 7), 0x0207);
    EXPECT_EQ(limitWithClass(0, 255), 255);
    // A high byte of 0x80 and above is the signed 16-bit value's sign.
    EXPECT_EQ(limitWithClass(static_cast<std::int16_t>(0xAB05), 0), static_cast<std::int16_t>(0xAB00));
    // -1 is 0xFFFF as 16 bits; replacing its low byte with 1 gives 0xFF01, which is -255 as a
    // signed value.
    EXPECT_EQ(limitWithClass(-1, 1), static_cast<std::int16_t>(0xFF01));
    // The two values just outside 0 to 255 must raise an overflow error, not spill into the high
    // byte.
    for (const std::int32_t bad : {-1, 256}) {
        try {
            limitWithClass(0x0100, bad);
            // Reached only when no error was raised; `bad` tells which value was accepted.
            FAIL() << bad;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), rterr::Overflow);
        }
    }
}

struct Level {
    std::int32_t base, levels, increase, level;
    const char* shown;
};

class SpellLevelTest : public ::testing::TestWithParam<Level> {};

TEST_P(SpellLevelTest, GrowsInFloatingPointAndShowsTheShortestForm)
{
    const Level& l = GetParam();
    // The value is base + increase * level / levels: 10 + 1 * 5 / 2 = 12.5. With zero levels there
    // is no division and the base is returned, so {30, 0, 9, 50} gives 30. Comparing text also
    // checks the form, such as "20" without a decimal point.
    EXPECT_EQ(shortestDecimal(spellValueAt(l.base, l.levels, l.increase, l.level)), l.shown);
}

INSTANTIATE_TEST_SUITE_P(Values, SpellLevelTest,
                         ::testing::Values(
                             // Integer division would give 10 and 10.
                             Level{10, 2, 1, 5, "12.5"}, Level{10, 2, 1, 20, "20"},
                             // No levels per increase: the base, whatever the level.
                             Level{30, 0, 9, 50, "30"}, Level{-4, 0, 0, 0, "-4"},
                             Level{0, 3, 1, 10, "3.333333333333333"}, Level{1, 4, 1, 1, "1.25"},
                             Level{0, 1, 255, 32767, "8355585"}, Level{-5, 2, 1, 5, "-2.5"},
                             Level{0, 2, 1, 0, "0"}, Level{-1, 1, 1, 1, "0"},
                             Level{100, 255, 255, 1000000, "1000100"}));

TEST(MonsterChoices, TheGroupListHoldsFortyEntriesInStoredOrder)
{
    const auto groups = monsterchoices::groups();
    // Stops the test if the size is wrong, so the indexing below stays within the list.
    ASSERT_EQ(groups.size(), 40u);
    EXPECT_EQ(std::string(groups[0]), "Lair");
    EXPECT_EQ(std::string(groups[5]), "Guard");
    // The numbered groups start after six named ones, so "Group n" is at index n + 5: Group 30 is
    // at 35, and four more names follow it.
    EXPECT_EQ(std::string(groups[6]), "Group 1");
    EXPECT_EQ(std::string(groups[35]), "Group 30");
    EXPECT_EQ(std::string(groups[36]), "Arena");
    EXPECT_EQ(std::string(groups[39]), "Other");
}

} // namespace

namespace {

struct Answer {
    FileId file;
    const char* text;
    std::int32_t number; // -1: a type mismatch
};

class InsertAnswerTest : public ::testing::TestWithParam<Answer> {};

TEST_P(InsertAnswerTest, MonsterAndShopNumbersMustBeNumbers)
{
    const Answer& a = GetParam();
    // Zero is a valid answer, so only negative expectations go on to the error check.
    if (a.number >= 0) {
        EXPECT_EQ(insertNumber(a.file, a.text), a.number) << a.text;
        return;
    }
    try {
        insertNumber(a.file, a.text);
        FAIL() << a.text;
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), rterr::TypeMismatch);
    }
}

// Monster and shop answers must be numbers as a whole: outer spaces, a sign and an exponent pass,
// and "2.5" gives 2, but trailing letters, a bare point or a space after the sign do not. The item
// answer "12abc" gives 12 instead, and the spell answer "abc" gives 0.
INSTANTIATE_TEST_SUITE_P(Answers, InsertAnswerTest,
                         ::testing::Values(Answer{FileId::Monster, "12", 12},
                                           Answer{FileId::Monster, " 12 ", 12},
                                           Answer{FileId::Monster, "0", 0}, Answer{FileId::Shop, "+7", 7},
                                           Answer{FileId::Shop, "1e2", 100}, Answer{FileId::Shop, "2.5", 2},
                                           Answer{FileId::Monster, "12abc", -1},
                                           Answer{FileId::Monster, "abc", -1}, Answer{FileId::Shop, ".", -1},
                                           Answer{FileId::Shop, "1e", -1}, Answer{FileId::Shop, "- 1", -1},
                                           // Other kinds take the leading decimal value.
                                           Answer{FileId::Item, "12abc", 12},
                                           Answer{FileId::Spell, "abc", 0}));

TEST(NewRecord, ANewMonsterHasNoneActive)
{
    WorkingRecord monster(layoutOf(RecordKind::Monster));
    // A nonzero start value is needed to see the reset; Game Limit is set as well to show that its
    // value survives.
    monster.setInteger("Active", 9);
    monster.setInteger("Game Limit", 4);
    prepareNewRecord(FileId::Monster, monster);
    EXPECT_EQ(monster.integer("Active"), 0);
    EXPECT_EQ(monster.integer("Game Limit"), 4);

    WorkingRecord shop(layoutOf(RecordKind::Shop));
    shop.setInteger("Type", 3);
    // A shop has nothing to reset, so its whole record is compared with the bytes it had before.
    const auto before = shop.bytes();
    prepareNewRecord(FileId::Shop, shop);
    EXPECT_EQ(shop.bytes(), before);
}

} // namespace

namespace {

TEST(TypedText, KeepsTypedTrailingSpacesBeforeTheNul)
{
    Outcome found;
    WorkingRecord shop(layoutOf(RecordKind::Shop));
    const int name = shop.layout().at("Name");
    storeTyped(shop, name, ShownAs::TypedText, "Inn  ", found);
    // The field is 39 characters wide: 5 typed, one NUL and 33 spaces of padding. The NUL marks
    // where the typed text ends, so reading back can tell the two typed spaces from the padding.
    EXPECT_EQ(shop.text(name), std::string("Inn  ") + '\0' + std::string(33, ' '));
    EXPECT_EQ(shownValue(shop, name, ShownAs::TypedText), "Inn  ");
    // A name that fills the field keeps no NUL.
    storeTyped(shop, name, ShownAs::TypedText, std::string(39, 'z'), found);
    // All 39 places are taken, so the text ends with the field itself and no character is given up
    // for a NUL.
    EXPECT_EQ(shop.text(name), std::string(39, 'z'));
    EXPECT_TRUE(found.empty());
}

} // namespace
