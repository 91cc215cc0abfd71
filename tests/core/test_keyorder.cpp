#include "core/storage/keyorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace gvt;

namespace {

struct BuildCase {
    const char* name;
    std::size_t width;
    std::size_t rows;
    // Distinct keys drawn from: few make many rows share a key.
    std::uint64_t distinct;
};

void PrintTo(const BuildCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyOrderBuildTest : public ::testing::TestWithParam<BuildCase> {};

} // namespace

// Rows appended in no order come out sorted by key and then row id, as a
// comparison sort of the same rows puts them, whatever sort the build uses.
TEST_P(KeyOrderBuildTest, SortsByKeyThenRowId)
{
    const BuildCase& c = GetParam();
    std::mt19937_64 random(20261218);
    // Row ids unique, in no order, negative ones too.
    std::vector<std::int64_t> ids(c.rows);
    for (std::size_t i = 0; i < c.rows; ++i)
        ids[i] = static_cast<std::int64_t>(i) - static_cast<std::int64_t>(c.rows / 2);
    std::shuffle(ids.begin(), ids.end(), random);
    std::vector<std::pair<std::string, std::int64_t>> rows;
    for (std::size_t i = 0; i < c.rows; ++i) {
        const std::uint64_t v = random() % c.distinct;
        std::string key(c.width, '\0');
        // Bytes spread over the whole key, the high ones mostly alike.
        for (std::size_t b = 0; b < c.width; ++b)
            key[b] = static_cast<char>((v * 0x9E3779B97F4A7C15ULL >> (8 * (c.width - 1 - b))) &
                                       (b == 0 ? 0x03 : 0xFF));
        rows.emplace_back(key, ids[i]);
    }
    KeyOrder order;
    order.reset(c.width);
    for (const auto& [key, id] : rows)
        order.append(reinterpret_cast<const std::uint8_t*>(key.data()), id);
    order.finish();

    std::sort(rows.begin(), rows.end());
    ASSERT_EQ(order.slotCount(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(order.key(i), rows[i].first) << "slot " << i;
        ASSERT_EQ(order.id(i), rows[i].second) << "slot " << i;
    }
    // The built order finds what it holds.
    for (std::size_t i = 0; i < rows.size(); i += 97)
        EXPECT_EQ(order.lowerBound(rows[i].first, rows[i].second), i);
}

INSTANTIATE_TEST_SUITE_P(Widths, KeyOrderBuildTest,
                         ::testing::Values(BuildCase{"TwoBytesFewRows", 2, 300, 1000},
                                           BuildCase{"FourBytes", 4, 20000, 1u << 30},
                                           BuildCase{"EightBytesManyShared", 8, 20000, 300},
                                           BuildCase{"EightBytes", 8, 30000, ~std::uint64_t{0}},
                                           BuildCase{"TwelveBytes", 12, 5000, 1u << 20}),
                         [](const auto& param) { return std::string(param.param.name); });
