/*
 * Runs tweens on an engine that the tests step by hand, so every expected position or value
 * follows from a frame count. Path tweens are checked through the owner's transform, value tweens
 * through the numbers passed to their callback. An owner component ties each tween to a game
 * object, and the returned handle tells whether the tween still runs. A tween has to be started
 * before the frames that are meant to move it, since nothing here advances without a frame.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Empty on purpose: the tweens need a component as their owner, and no behaviour of its own may
// disturb the results.
struct Owner : ComponentOf<Owner>
{
};

// Seconds per frame, so 60 frames make one second of tween time at normal time scale.
constexpr double Frame = 1.0 / 60.0;

class TweenTest : public ::testing::Test
{
protected:
    // The object stands at the given position before any tween starts, which lets a test read the
    // transform as its first sample.
    Owner& MakeOwner(const Vector3& position)
    {
        GameObject& object = engine.ActiveScene().CreateObject("Tweened");
        object.GetTransform().SetPosition(position);
        return object.AddComponent<Owner>();
    }

    Engine engine;
};

// Compares by distance, not axis by axis. A failure is reported at the line in this helper, so the
// text in what is needed to tell which call failed.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what)
{
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST_F(TweenTest, APathTweenRunsAlongTheCurveAtConstantSpeedThroughEveryInnerPoint)
{
    const Vector3 start(0, 0, 0);
    const std::vector<Vector3> inner = {{2, 0, 3}, {-1, 1, 6}, {4, 0, 8}};
    Owner& owner = MakeOwner(start);
    Transform& moved = owner.GetTransform();
    // The first and last points are doubled because a Catmull-Rom curve only runs between its
    // second and its second-to-last control point. Without the copies it would not reach start or
    // the last inner point.
    std::vector<Vector3> points = {start, start};
    points.insert(points.end(), inner.begin(), inner.end());
    points.push_back(inner.back());
    const CatmullRomPath path(points);
    const TweenHandle handle = Tween::PingPongAlongPath(owner, path, 2.0f);

    // Holds the position before the first frame too, giving 121 positions and thus 120 steps for
    // the 120 frames.
    std::vector<Vector3> visited = {moved.Position()};
    for (int frame = 0; frame < 120; ++frame)
    {
        engine.Frame(Frame);
        visited.push_back(moved.Position());
    }
    ExpectNear(visited.front(), start, 1e-5f, "the start");
    ExpectNear(visited.back(), inner.back(), 1e-3f, "the end after one pass");
    // One pass lasts 2 seconds, which is 120 frames, so constant speed means each step covers a
    // 120th of the length.
    const float perFrame = path.Length() / 120.0f;
    for (std::size_t i = 1; i < visited.size(); ++i)
    {
        EXPECT_NEAR(glm::length(visited[i] - visited[i - 1]), perFrame, 0.01f * perFrame) << "frame " << i;
    }
    for (const Vector3& point : inner)
    {
        // The samples seldom fall exactly on a point, but a point on the curve lies between two
        // neighbouring samples, so the nearest is less than one step away.
        float closest = 1e9f;
        for (const Vector3& position : visited)
        {
            closest = std::min(closest, glm::length(position - point));
        }
        EXPECT_LT(closest, perFrame) << "the path passes through (" << point.x << ", " << point.y << ", " << point.z
                                     << ")";
    }
    // The end of the first pass is a turning point, not the end of the tween.
    EXPECT_TRUE(handle.IsRunning());
}

TEST_F(TweenTest, APathTweenPingPongsForEver)
{
    const Vector3 start(1, 0, 0);
    const Vector3 end(1, 0, 6);
    Owner& owner = MakeOwner(start);
    const TweenHandle handle = Tween::PingPongAlongPath(owner, CatmullRomPath({start, start, end, end}), 1.0f);
    Transform& moved = owner.GetTransform();

    // columns: frames run in all, where the object is (one pass is 60 frames)
    struct Row
    {
        int Frames;
        Vector3 Position;
    };
    // Frames 15 and 75 are both a quarter into a pass, the first going out (6 * 0.25 = 1.5), the
    // second coming back (6 - 1.5 = 4.5). Frame 600 ends the tenth pass, an even number, so the
    // object is at the start.
    const Row rows[] = {{15, {1, 0, 1.5f}}, {60, end},           {75, {1, 0, 4.5f}},
                        {120, start},       {150, {1, 0, 3.0f}}, {600, start}};
    int run = 0;
    for (const Row& row : rows)
    {
        // Row counts are totals from the start of the tween, so only the difference is run, such
        // as 45 frames from 15 to 60. The rows must stay in ascending order.
        engine.RunFrames(row.Frames - run, Frame);
        run = row.Frames;
        ExpectNear(moved.Position(), row.Position, 1e-3f, std::to_string(row.Frames).c_str());
    }
    EXPECT_TRUE(handle.IsRunning());
}

TEST_F(TweenTest, ATweenEndsWithItsObjectAndStopsOnRequest)
{
    Owner& doomed = MakeOwner(Vector3(0));
    int doomedCalls = 0;
    // Ten seconds is far longer than the 33 frames of this test, so the tween cannot stop just by
    // reaching its target.
    const TweenHandle doomedTween = Tween::Value(doomed, 0.0f, 1.0f, 10.0f, [&](float) { ++doomedCalls; });
    Owner& moving = MakeOwner(Vector3(0));
    TweenHandle stopped = Tween::PingPongAlongPath(
        moving, CatmullRomPath({Vector3(0), Vector3(0), Vector3(0, 0, 5), Vector3(0, 0, 5)}), 1.0f);
    engine.RunFrames(3, Frame);
    ASSERT_TRUE(doomedTween.IsRunning());

    GameObject::Destroy(doomed.GetGameObject());
    stopped.Stop();
    // Position and call count are taken after the destroy and the stop but before more frames, so
    // any later step would show as a difference.
    const Vector3 stoppedAt = moving.GetTransform().Position();
    const int callsBefore = doomedCalls;
    engine.RunFrames(30, Frame);
    EXPECT_FALSE(doomedTween.IsRunning());
    EXPECT_EQ(doomedCalls, callsBefore) << "no step reaches a destroyed owner";
    EXPECT_FALSE(stopped.IsRunning());
    EXPECT_EQ(moving.GetTransform().Position(), stoppedAt);
    // Stopping a tween that has already stopped must do no harm.
    stopped.Stop();
}

TEST_F(TweenTest, AValueTweenCallsBackEachFrameOnTheScaledClockAndEndsOnItsTarget)
{
    // columns: time scale, duration, values seen (frames of 0.1 s)
    struct Row
    {
        float TimeScale;
        float Duration;
        std::vector<float> Values;
    };
    // Half speed turns a 0.1 s frame into 0.05 s, so 0.25 s takes five steps just as 0.5 s does at
    // full speed. With the starting value that makes six calls. A zero duration gives one call,
    // with the target.
    const Row rows[] = {
        {1.0f, 0.5f, {0, 2, 4, 6, 8, 10}},
        {0.5f, 0.25f, {0, 2, 4, 6, 8, 10}},
        {1.0f, 0.0f, {10}},
    };
    for (const Row& row : rows)
    {
        Engine rowEngine;
        Time::SetTimeScale(row.TimeScale);
        rowEngine.Frame(0.1);
        Owner& owner = rowEngine.ActiveScene().CreateObject("Counter").AddComponent<Owner>();
        std::vector<float> values;
        const TweenHandle handle =
            Tween::Value(owner, 0.0f, 10.0f, row.Duration, [&](float value) { values.push_back(value); });
        // Ten frames are more than any row needs, so a call after the end would change the number
        // of values.
        rowEngine.RunFrames(10, 0.1);
        ASSERT_EQ(values.size(), row.Values.size()) << row.TimeScale << " " << row.Duration;
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            EXPECT_NEAR(values[i], row.Values[i], 1e-4f) << "call " << i;
        }
        EXPECT_EQ(values.back(), 10.0f) << "the last call has the target exactly";
        EXPECT_FALSE(handle.IsRunning());
    }
}

TEST_F(TweenTest, SteppingAPathTweenAllocatesNothing)
{
    Owner& owner = MakeOwner(Vector3(0));
    Tween::PingPongAlongPath(
        owner, CatmullRomPath({Vector3(0), Vector3(0), Vector3(3, 0, 2), Vector3(0, 0, 5), Vector3(0, 0, 5)}), 0.7f);
    // Frames run before the count is read, to keep the cost of starting the tween out of it.
    engine.RunFrames(5, Frame);
    const long before = AllocationCount::Now();
    // A pass of 0.7 s takes 42 frames, so the 300 counted frames include several turns at both
    // ends as well as plain steps.
    engine.RunFrames(300, Frame);
    EXPECT_EQ(AllocationCount::Now() - before, 0);
}
} // namespace
