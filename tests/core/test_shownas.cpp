/*
 * Tests of how a stored integer becomes the text of an editor box and how typed text becomes the
 * integer again. A table drives the round trip: shownValue must give the listed text, and
 * storeTyped, given that text and a fresh record, must bring back the same integer without a
 * report. Separate tests cover typed text that is out of range or can't be parsed.
 */
#include "core/records/recordkinds.h"
#include "core/base/outcome.h"
#include "core/records/shownas.h"
#include "core/records/workingrecord.h"

#include <gtest/gtest.h>

#include <string>

using namespace gvt;

namespace {

// How an editor box shows a monster field and what typing back stores.
struct Conversion {
    const char* field;
    ShownAs as;
    // The value as the signed 2-byte field gives it. Patterns from 32768 up are therefore written
    // minus 65536, so that 65535 becomes -1.
    std::int32_t stored;
    const char* shown;
};

class ShownAsTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(ShownAsTest, ShowsTheStoredValueAndStoresWhatItShows)
{
    const Conversion& c = GetParam();
    WorkingRecord rec(layoutOf(RecordKind::Monster));
    const int field = rec.layout().at(c.field);
    rec.setInteger(field, c.stored);
    EXPECT_EQ(shownValue(rec, field, c.as), c.shown);

    Outcome found;
    // A second record makes sure that the value comes from the text and isn't left over from the
    // first.
    WorkingRecord back(layoutOf(RecordKind::Monster));
    storeTyped(back, field, c.as, c.shown, found);
    EXPECT_EQ(back.integer(field), c.stored);
    EXPECT_TRUE(found.empty());
}

// Packed dates count years from 1980, so 70 is 2050. Packed times hold seconds in steps of two: 23
// << 11 | 59 << 5 | 29 is 49021, stored as -16515 and shown as 23:59:58.
INSTANTIATE_TEST_SUITE_P(
    Fields, ShownAsTest,
    ::testing::Values(
        Conversion{"Regen Time", ShownAs::Unsigned16, -1, "65535"},
        Conversion{"Regen Time", ShownAs::Unsigned16, -32768, "32768"},
        Conversion{"Regen Time", ShownAs::Unsigned16, 1234, "1234"},
        // Year 70, November the 1st: bit 15 set, so the 2-byte field holds it negative.
        Conversion{"Date Killed", ShownAs::PackedDate, (70 << 9 | 11 << 5 | 1) - 65536, "11/01/2050"},
        Conversion{"Date Killed", ShownAs::PackedDate, 0, "00/00/0000"},
        Conversion{"Time Killed", ShownAs::PackedTime, (23 << 11 | 59 << 5 | 29) - 65536, "23:59:58"},
        Conversion{"Time Killed", ShownAs::PackedTime, 12 << 11 | 30 << 5, "12:30:00"}),
    [](const auto& param) {
        // Four letters leave out the space, which a test name can't hold, and the index tells
        // equal fields apart: Rege0, Rege1.
        return std::string(param.param.field).substr(0, 4) + std::to_string(param.index);
    });

TEST(ShownAs, Unsigned16AboveTheRangeStoresItsClamp)
{
    Outcome found;
    WorkingRecord rec(layoutOf(RecordKind::Monster));
    const int field = rec.layout().at("Regen Time");
    // 70000 is cut to 65535, which the field holds as -1. Dropping the high bits instead would
    // give 4464.
    storeTyped(rec, field, ShownAs::Unsigned16, "70000", found);
    EXPECT_EQ(rec.integer(field), -1);
}

TEST(ShownAs, ADateOrTimeThatDoesNotParseKeepsTheStoredValue)
{
    const struct {
        const char* field;
        ShownAs as;
        const char* typed;
        const char* warning;
    } cases[] = {
        {"Date Killed", ShownAs::PackedDate, "1/1/2001", "Incorrect Date format!"},
        {"Time Killed", ShownAs::PackedTime, "noon", "Incorrect time format!"},
    };
    for (const auto& c : cases) {
        Outcome found;
        WorkingRecord rec(layoutOf(RecordKind::Monster));
        const int field = rec.layout().at(c.field);
        // A value other than zero, so that a field which was cleared can be told from one left
        // alone.
        rec.setInteger(field, 4321);
        storeTyped(rec, field, c.as, c.typed, found);
        EXPECT_EQ(rec.integer(field), 4321) << c.typed;
        ASSERT_FALSE(found.empty()) << c.typed;
        EXPECT_EQ(found.reports().front().text, c.warning);
    }
}

} // namespace
