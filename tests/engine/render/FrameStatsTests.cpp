#include "engine/render/FrameStats.h"

#include <gtest/gtest.h>

namespace
{
TEST(FrameStats, SummarisesFrameTimesAndWhatTheDrawnFramesDrew)
{
    FrameStats stats;
    EXPECT_EQ(stats.Summary(),
              "0 frames: 0.00 ms on average, 0.00 ms at worst after the first, which took 0.00 ms; nothing drawn");

    // The first frame, which carries the start-up, is reported on its own.
    stats.Record(0.040, nullptr);
    EXPECT_EQ(stats.Summary(),
              "1 frames: 40.00 ms on average, 0.00 ms at worst after the first, which took 40.00 ms; nothing drawn");

    // Only drawn frames count towards the draw averages.
    const RenderStats small{10, 1000};
    const RenderStats large{14, 3000};
    stats.Record(0.010, &small);
    stats.Record(0.016, &large);
    EXPECT_EQ(stats.Summary(), "3 frames: 22.00 ms on average, 16.00 ms at worst after the first, which took 40.00 ms; "
                               "drawn frames: 12 draw calls and 2000 triangles on average, 14 and 3000 at most");
}
} // namespace
