#include "engine/animation/AnimationClip.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The value a search of the whole curve gives: the key after time found by bisection.
Vector4 Searched(const std::vector<AnimationClip::Key>& curve, float time)
{
    const auto after = std::upper_bound(curve.begin(), curve.end(), time,
                                        [](float at, const AnimationClip::Key& key) { return at < key.Time; });
    if (after == curve.begin())
    {
        return curve.front().Value;
    }
    if (after == curve.end())
    {
        return curve.back().Value;
    }
    const AnimationClip::Key& from = *(after - 1);
    return glm::mix(from.Value, after->Value, (time - from.Time) / (after->Time - from.Time));
}

TEST(AnimationClip, SamplesAreTheSameFromEveryCursor)
{
    const std::vector<AnimationClip::Key> curve = {{0.1f, Vector4(1.0f, 2.0f, 3.0f, 1.0f)},
                                                   {0.3f, Vector4(-1.0f, 0.5f, 7.0f, 1.0f)},
                                                   {0.35f, Vector4(4.0f, 4.0f, 4.0f, 0.0f)},
                                                   {0.9f, Vector4(0.0f, -3.0f, 1.0f, 0.5f)}};
    // before the first key, on keys, between them, past the last
    const float times[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.32f, 0.35f, 0.5f, 0.9f, 1.0f};
    for (const float time : times)
    {
        for (std::uint32_t start = 0; start <= curve.size() + 2; ++start)
        {
            std::uint32_t cursor = start;
            EXPECT_EQ(AnimationClip::Sample(curve, time, cursor), Searched(curve, time))
                << "time " << time << " from cursor " << start;
            EXPECT_EQ(AnimationClip::Sample(curve, time, cursor), Searched(curve, time)) << "again at " << time;
        }
    }
    // Time running on and wrapping round, as a looping clip plays, with one cursor throughout.
    std::uint32_t cursor = 0;
    for (int frame = 0; frame < 300; ++frame)
    {
        const float time = static_cast<float>(frame % 70) / 69.0f;
        EXPECT_EQ(AnimationClip::Sample(curve, time, cursor), Searched(curve, time)) << "frame " << frame;
    }
}
} // namespace
