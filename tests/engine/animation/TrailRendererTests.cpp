/*
 * Moves a ball in fixed steps and checks the points its trail leaves behind. The helper scene sets
 * the trail up during the load, and Roll shifts the ball before each frame, so the trail sees the
 * new position in that same frame. The tests cover when a point is dropped, how points fade and
 * expire, and how a full trail replaces its oldest.
 */
#include "engine/animation/TrailRenderer.h"
#include "engine/core/Engine.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A scene with one trail on the object "Ball", set up before it wakes.
class TrailScene
{
public:
    explicit TrailScene(const std::function<void(TrailRenderer&)>& setUp)
    {
        _engine.LoadScene([&](Scene& scene) { setUp(scene.CreateObject("Ball").AddComponent<TrailRenderer>()); });
    }

    TrailRenderer& Trail() { return *_engine.ActiveScene().FindFirst<TrailRenderer>(true); }
    Transform& Ball() { return Trail().GetTransform(); }
    // Frames of a tenth of a second, the ball moving step along z in each before it runs.
    void Roll(int frames, float step)
    {
        for (int i = 0; i < frames; ++i)
        {
            Ball().SetPosition(Ball().Position() + Vector3(0.0f, 0.0f, step));
            _engine.Frame(0.1);
        }
    }

private:
    Engine _engine;
};

TEST(TrailRenderer, DropsAPointEachMinimumDistanceAndTheNewestFollowsTheObject)
{
    TrailScene scene(
        [](TrailRenderer& trail)
        {
            trail.MinVertexDistance = 0.5f;
            trail.Lifetime = 100.0f;
        });
    scene.Roll(1, 0.0f);
    ASSERT_EQ(scene.Trail().Points().size(), 1u);
    scene.Roll(1, 0.2f);
    EXPECT_EQ(scene.Trail().Points().size(), 2u) << "a second point to follow the object";
    scene.Roll(1, 0.2f);
    // The distance counts from the last settled point, not from the newest, which moves with the
    // ball and would never get far enough away.
    ASSERT_EQ(scene.Trail().Points().size(), 2u) << "0.4 from the first: the newest still follows";
    EXPECT_FLOAT_EQ(scene.Trail().Points()[1].Position.z, 0.4f);
    scene.Roll(1, 0.2f);
    ASSERT_EQ(scene.Trail().Points().size(), 3u) << "0.6 from the first: the one before stays where it followed to";
    // Settled points may lie closer than MinVertexDistance: this one stops at 0.4, its place in
    // the frame before the ball passed 0.5.
    EXPECT_FLOAT_EQ(scene.Trail().Points()[1].Position.z, 0.4f);
    EXPECT_FLOAT_EQ(scene.Trail().Points()[2].Position.z, 0.6f);
    EXPECT_FLOAT_EQ(scene.Trail().Freshness(scene.Trail().Points()[2]), 1.0f);
}

TEST(TrailRenderer, PointsFadeWithAgeAndGoOldestFirst)
{
    TrailScene scene(
        [](TrailRenderer& trail)
        {
            trail.MinVertexDistance = 0.1f;
            // Between four and five frames of 0.1 s, so rounding cannot decide when a point
            // expires.
            trail.Lifetime = 0.45f;
        });
    scene.Roll(3, 1.0f);
    const std::span<const TrailRenderer::Point> points = scene.Trail().Points();
    ASSERT_EQ(points.size(), 3u);
    // Dropped 0.2, 0.1 and 0 seconds ago.
    EXPECT_NEAR(scene.Trail().Freshness(points[0]), 1.0f - 0.2f / 0.45f, 1e-5f);
    EXPECT_NEAR(scene.Trail().Freshness(points[1]), 1.0f - 0.1f / 0.45f, 1e-5f);
    EXPECT_FLOAT_EQ(points[0].Position.z, 1.0f);
    EXPECT_FLOAT_EQ(points[2].Position.z, 3.0f);

    scene.Roll(3, 1.0f);
    // Six points were dropped at z 1 to 6; the first is 0.5 s old and has expired, so the trail
    // now begins at 2.
    ASSERT_EQ(scene.Trail().Points().size(), 5u) << "those 0.5 seconds old are gone";
    EXPECT_FLOAT_EQ(scene.Trail().Points()[0].Position.z, 2.0f);

    // The ball stops: the trail runs out behind it and leaves only points at the ball.
    scene.Roll(10, 0.0f);
    // Without this, an empty trail would pass the loop below unchecked.
    ASSERT_FALSE(scene.Trail().Points().empty());
    for (const TrailRenderer::Point& point : scene.Trail().Points())
    {
        EXPECT_FLOAT_EQ(point.Position.z, 6.0f);
    }

    scene.Trail().GetGameObject().SetActive(false);
    EXPECT_TRUE(scene.Trail().Points().empty()) << "deactivation takes the ribbon away";
}

TEST(TrailRenderer, KeepsAtMostMaxPointsWithoutAllocating)
{
    TrailScene scene(
        [](TrailRenderer& trail)
        {
            trail.MinVertexDistance = 0.1f;
            // Far longer than the 10.8 s of the test, so points leave only because of MaxPoints.
            trail.Lifetime = 1000.0f;
            trail.MaxPoints = 8;
        });
    // Fills the trail to its limit before counting, so the measured frames cover only the
    // replacing of old points.
    scene.Roll(8, 1.0f);
    const long before = AllocationCount::Now();
    scene.Roll(100, 1.0f);
    EXPECT_EQ(AllocationCount::Now() - before, 0);
    const std::span<const TrailRenderer::Point> points = scene.Trail().Points();
    ASSERT_EQ(points.size(), 8u) << "the oldest gives way to a new one";
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        // The ball ends at 108 after 108 steps of 1, so the eight newest points run from 101 to
        // 108.
        EXPECT_FLOAT_EQ(points[i].Position.z, 101.0f + static_cast<float>(i));
    }
}
} // namespace
