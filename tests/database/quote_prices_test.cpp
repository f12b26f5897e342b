#include "database/quote_prices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "database/price_codec.h"

namespace kvt {
namespace {

// The highest price of a group is the largest a history record of the group holds:
// it survives a record's round trip, and one step above it is no price.
TEST(QuotePrices, AGroupsPricesAreWhatItsRecordsHold) {
    struct Case {
        std::uint8_t group;
        double highest, step;  // the step of the group's record
    } cases[] = {{2, 2147483.647, 0.001}, {1, 2147483.647, 0.001}, {4, 2147483.647, 0.001},
                 {3, 21474.83647, 0.00001}, {9, 21474.83647, 0.00001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.group));
        EXPECT_DOUBLE_EQ(HighestGroupPrice(c.group), c.highest);
        const PriceBar bar{46000, c.highest, c.highest, c.highest, c.highest, 1};
        const auto back = DecodePriceRecord(EncodePriceRecordWithKey(bar, c.group, 7), c.group);
        ASSERT_TRUE(back);
        EXPECT_DOUBLE_EQ(+back->High, c.highest);
        EXPECT_TRUE(IsGroupPrice(c.highest, c.group));
        EXPECT_FALSE(IsGroupPrice(c.highest + c.step, c.group));
    }
}

TEST(QuotePrices, ZeroIsLackingAndNothingElseThatIsNoPricePasses) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(QuotePricesSound({0, 0, 0}, 2));
    EXPECT_TRUE(QuotePricesSound({0, 12500, 0.01}, 2));
    EXPECT_FALSE(IsGroupPrice(0, 2));
    for (const double bad : {-5.0, -0.001, nan, inf, -inf, 37500000.0, 1e24}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsGroupPrice(bad, 2));
        EXPECT_FALSE(QuotePricesSound({12500, bad, 0}, 2));
    }
    // A share abroad at $25,000 is beyond what its group's records hold; at home, in
    // agorot, it is a price.
    EXPECT_FALSE(IsGroupPrice(25000, 3));
    EXPECT_TRUE(IsGroupPrice(25000, 2));
}

}  // namespace
}  // namespace kvt
