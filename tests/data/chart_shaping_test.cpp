/*
 * Checks, without a database, how chart data is cut down to the ten largest points plus one
 * remainder, and how an axis gets a round top and a number of steps.
 */
#include "data/chart_shaping.h"

#include <gtest/gtest.h>

using namespace qarvo;

TEST(ChartShaping, TheTenLargestAndTheRestAsOneOther) {
    std::vector<ChartPoint> points;
    // Values are added in ascending order, so the expected descending result cannot come from
    // leaving the input as it is.
    for (int i = 1; i <= 35; ++i)
        points.push_back({QStringLiteral("项目%1").arg(i), double(i)});
    // A zero point falls into the remainder and adds nothing to its sum.
    points.push_back({QStringLiteral("未售"), 0});
    const std::vector<ChartPoint> shown = LargestWithOthers(points);
    ASSERT_EQ(shown.size(), 11u);
    EXPECT_EQ(shown.front().label, QStringLiteral("项目35"));
    EXPECT_EQ(shown[9].label, QStringLiteral("项目26"));
    EXPECT_EQ(shown.back().label, kOtherPointLabel);
    EXPECT_DOUBLE_EQ(shown.back().value, 25 * 26 / 2.0);  // 1 + … + 25

    // Few points: all of them, largest first, no "其它".
    const std::vector<ChartPoint> few = LargestWithOthers({{QStringLiteral("茶"), 2}, {QStringLiteral("足浴"), 9}});
    ASSERT_EQ(few.size(), 2u);
    EXPECT_EQ(few.front().label, QStringLiteral("足浴"));
}

TEST(ChartShaping, AmountsOnRoundTicks) {
    struct Case { double largest; double top; int steps; };
    // Top divided by steps is the tick: 846 gives 1000 / 5 = 200, and 37.5 gives 40 / 4 = 10. A
    // largest value of 0 still gets a top of 1, so the axis never has zero height.
    const Case cases[] = {{846, 1000, 5}, {423, 500, 5}, {1, 1, 5}, {9800, 10000, 5}, {37.5, 40, 4}, {0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        const NiceAxis axis = NiceAxisFor(c.largest);
        EXPECT_DOUBLE_EQ(axis.top, c.top);
        EXPECT_EQ(axis.steps, c.steps);
    }
}
