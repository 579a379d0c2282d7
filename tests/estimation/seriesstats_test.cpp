#include "rseriesstats.h"

#include <gtest/gtest.h>

TEST(SeriesStats, Placeholder)
{
    const double v[] = {3.0, 3.0};
    RSeriesStats s(2, v, -1e10);
    EXPECT_EQ(s.stdDev(), 0.0);
}
