/*
 * Pins the conversions between what a person types or sees and what user and class records store.
 * Text tests compare whole fixed-width fields, padding included. Experience is one number kept in
 * two unsigned 32-bit parts, so joining the parts for display and splitting a typed value are
 * tested apart. The class transforms come as shown and stored pairs, which must undo each other
 * down to the 16-bit pattern.
 */
#include "core/base/codecs.h"
#include "core/base/runtimeerror.h"
#include "core/records/classrules.h"
#include "core/records/userrules.h"
#include "core/records/workingrecord.h"
#include "support/scriptedprompter.h"

#include <gtest/gtest.h>

#include <string>

using namespace gvt;

// A short value is followed by one NUL and then spaces up to the field's width: "Bob" in 10 bytes
// is three letters, a NUL and six spaces. A blank value still starts with the NUL.
TEST(UserTexts, NamesLoseEverySpaceOtherTextsAreTrimmed)
{
    struct Case {
        const char* typed;
        std::string name10;    // first name, 10 wide
        std::string trimmed20; // title, 20 wide
    };
    const Case cases[] = {
        {"Mary Ann", std::string("MaryAnn\0  ", 10), std::string("Mary Ann\0", 9) + std::string(11, ' ')},
        {"  Bob  ", std::string("Bob\0      ", 10), std::string("Bob\0", 4) + std::string(16, ' ')},
        {"", std::string("\0         ", 10), std::string("\0", 1) + std::string(19, ' ')},
        {"   ", std::string("\0         ", 10), std::string("\0", 1) + std::string(19, ' ')},
        // Filling the field keeps no NUL; longer text is cut.
        {"Abcdefghij", "Abcdefghij", std::string("Abcdefghij\0", 11) + std::string(9, ' ')},
        {"A b c d e f g h i j k", "Abcdefghij", "A b c d e f g h i j "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(userNameText(c.typed, 10), c.name10) << c.typed;
        // Trimming comes before the cut: the 21 characters of "A b c d e f g h i j k" become the
        // first 20, and the space that then ends the text stays.
        EXPECT_EQ(trimmedUserText(c.typed, 20), c.trimmed20) << c.typed;
    }
}

// Account keys are 30 bytes filled up with NULs, not spaces. Leading spaces go but trailing ones
// stay, so "sys op " gives 7 characters and 23 NULs.
TEST(UserTexts, AccountKeys)
{
    EXPECT_EQ(userKey("Sysop"), "Sysop" + std::string(25, '\0'));
    EXPECT_EQ(userKey("   Sysop"), "Sysop" + std::string(25, '\0'));
    // Letter case and inner spaces count.
    EXPECT_EQ(userKey("sys op "), "sys op " + std::string(23, '\0'));
    const std::string full(30, 'x');
    EXPECT_EQ(userKey(full), full);
    // A 31-character name gives no key at all; cutting it to 30 would yield the key of another
    // account.
    EXPECT_EQ(userKey(full + "y"), "");
}

TEST(Experience, ShownFromBothParts)
{
    struct Case {
        std::int32_t billions, units;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0, "0"},
        {0, 1'000'000'000, "1000000000"},
        {12, 345'678'901, "12345678901"},
        // Both parts are unsigned.
        {0, -1, "4294967295"},
        {999'999, 999'999'999, "999999999999999"},
        // From 10^15 on, fifteen significant digits.
        {-1, -1, "4.29496729929497e+18"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(experienceText({c.billions, c.units}), c.shown) << c.shown;
}

// Exactly 1000000000 is left in units, while 1000000001 splits into 1 and 1. The store saturates:
// 5000000000000000000 would need 5000000000 billions and gets 4294967295.
TEST(Experience, TypedValueSplit)
{
    struct Case {
        const char* typed;
        std::int64_t billions, units; // unsigned values
    };
    const Case cases[] = {
        {"", 0, 0},
        {"abc", 0, 0},
        {"999", 0, 999},
        {"1000000000", 0, 1'000'000'000},
        {"1000000001", 1, 1},
        {"12345678901", 12, 345'678'901},
        // The leading value decides, so trailing text changes nothing.
        {"12345678901 ", 12, 345'678'901},
        {"12345678901xyz", 12, 345'678'901},
        // Rounded half to even before the split.
        {"1500000000.5", 1, 500'000'000},
        {"1500000001.5", 1, 500'000'002},
        {"2.5", 0, 2},
        // Each part through the unsigned-32 store.
        {"4294967295", 4, 294'967'295},
        {"5000000000000000000", 4'294'967'295, 0},
        {"4294967296", 4, 294'967'296},
    };
    for (const Case& c : cases) {
        const ExperienceParts p = splitExperience(c.typed);
        EXPECT_EQ(u32Read(p.billions), static_cast<double>(c.billions)) << c.typed;
        EXPECT_EQ(u32Read(p.units), static_cast<double>(c.units)) << c.typed;
    }
}

TEST(Experience, EveryDigitsOnlyTextSplitsAtItsLastNineDigits)
{
    // The old rule: units from the last nine characters, billions the rest.
    for (const char* digits :
         {"1000000002", "9999999999", "123456789012", "4294967295999999999", "1234567890123"}) {
        const std::string t(digits);
        const double units = leadingValue(t.substr(t.size() - 9));
        // Taking the units off first leaves whole billions: 123456789012 - 456789012 =
        // 123000000000, so the division gives 123 with no fraction to round.
        const double billions = (leadingValue(t) - units) / 1e9;
        const ExperienceParts p = splitExperience(t);
        EXPECT_EQ(p.units, u32Store(units)) << t;
        EXPECT_EQ(p.billions, u32Store(billions)) << t;
        // Longer texts are shown in fifteen significant digits and cannot come back as typed.
        if (t.size() <= 15) {
            EXPECT_EQ(experienceText(p), t);
        }
    }
}

TEST(UserRecord, MagicResistanceGoesToBoth)
{
    WorkingRecord r(layoutOf(RecordKind::User));
    setMagicResistance(r, 35);
    EXPECT_EQ(r.integer("MR"), 35);
    EXPECT_EQ(r.integer("MR2"), 35);
    setMagicResistance(r, -3);
    EXPECT_EQ(r.integer("MR2"), -3);
    // The refused value must leave both fields at -3, so the pair never disagrees.
    EXPECT_THROW(setMagicResistance(r, 40000), RuntimeError);
    EXPECT_EQ(r.integer("MR"), -3);
    EXPECT_EQ(r.integer("MR2"), -3);
}

// Combat is the stored value read as unsigned 16 bits, less 2, so -1 shows 65535 - 2 = 65533. The
// experience percent is stored as its distance from 100.
TEST(ClassTransforms, ShownValues)
{
    EXPECT_EQ(classrules::shownExpPercent(0), 100);
    EXPECT_EQ(classrules::shownExpPercent(-30), 70);
    EXPECT_EQ(classrules::shownMaxHp(3, 4), 7);
    // A negative range is read unsigned.
    EXPECT_EQ(classrules::shownMaxHp(5, -3), 5 + 65536 - 3);
    EXPECT_EQ(classrules::shownCombat(3), 1);
    EXPECT_EQ(classrules::shownCombat(-1), 65533);
    EXPECT_EQ(classrules::shownCombat(0), -2);
}

// Differences are held at -32768 below and 65535 above, then kept in 16 bits: 0 to 70000 is cut to
// 65535 and stored as -1. The experience percent throws instead, since 32868 - 100 = 32768 is past
// the signed limit.
TEST(ClassTransforms, StoredValues)
{
    EXPECT_EQ(classrules::storedHpRange(8, 20), 12);
    EXPECT_EQ(classrules::storedHpRange(5, 2), -3);
    EXPECT_EQ(classrules::storedHpRange(0, 65535), -1);
    EXPECT_EQ(classrules::storedHpRange(0, 70000), -1);
    EXPECT_EQ(classrules::storedHpRange(70000, 0), -32768);
    EXPECT_EQ(classrules::storedHpRange(-2147483648LL, 2147483647LL), -1);
    EXPECT_EQ(classrules::storedCombat(1), 3);
    EXPECT_EQ(classrules::storedCombat(65533), -1);
    EXPECT_EQ(classrules::storedCombat(70000), -1);
    EXPECT_EQ(classrules::storedExpPercent(100), 0);
    EXPECT_EQ(classrules::storedExpPercent(32867), 32767);
    EXPECT_EQ(classrules::storedExpPercent(-32668), -32768);
    EXPECT_THROW(classrules::storedExpPercent(32868), RuntimeError);
    EXPECT_THROW(classrules::storedExpPercent(-32669), RuntimeError);
    EXPECT_EQ(classrules::unsigned16(65531), -5);
    EXPECT_EQ(classrules::unsigned16(-5), -5);
    // Every shown value of a stored one goes back to the same bits.
    for (int stored = -32768; stored <= 32767; stored += 97) {
        const auto s = static_cast<std::int16_t>(stored);
        EXPECT_EQ(classrules::storedCombat(classrules::shownCombat(s)), s);
        // With s = -3 the shown maximum is 7 + 65533 = 65540, and taking 7 off again gives 65533,
        // the bits of -3.
        EXPECT_EQ(classrules::storedHpRange(7, classrules::shownMaxHp(7, s)), s);
        EXPECT_EQ(classrules::storedExpPercent(classrules::shownExpPercent(s)), s);
    }
}
