#include "game/autoplay/RoadReader.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/gameplay/BallTarget.h"
#include "game/gameplay/Patrol.h"
#include "game/gameplay/Pin.h"
#include "game/gameplay/PinGroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr float BallRadius = 0.25f;
constexpr float Speed = 8.0f;
constexpr float Limit = 0.7f;

// A road root with pin groups (each only a perfect spot) and hazard boxes, in a live scene.
class Road
{
public:
    Road() : Root(GameObject::Create("Road")) {}

    void AddGroup(float x, float z)
    {
        GameObject& group = _engine.ActiveScene().CreateObject("Group", &Root.GetTransform());
        group.GetTransform().SetPosition(Vector3(x, 0.0f, z + 0.5f));
        GameObject& spot = _engine.ActiveScene().CreateObject("PerfectSpot", &group.GetTransform());
        spot.GetTransform().SetLocalPosition(Vector3(0.0f, 0.48f, -0.5f));
        spot.AddComponent<BallTarget>();
        group.AddComponent<PinGroup>();
    }

    // A group of standing pins at those x, without a perfect spot.
    void AddPins(std::initializer_list<float> xs, float z)
    {
        GameObject& group = _engine.ActiveScene().CreateObject("Pins", &Root.GetTransform());
        for (const float x : xs)
        {
            GameObject& pin = _engine.ActiveScene().CreateObject("Pin", &group.GetTransform());
            pin.GetTransform().SetPosition(Vector3(x, 0.0f, z));
            pin.AddComponent<RigidBody>().SetIsKinematic(true);
            pin.AddComponent<Pin>();
        }
        group.AddComponent<PinGroup>();
    }

    GameObject& AddHazard(const char* tag, float x, float z, const Vector3& size)
    {
        GameObject& hazard = _engine.ActiveScene().CreateObject(tag, &Root.GetTransform());
        hazard.SetTag(tag);
        hazard.GetTransform().SetPosition(Vector3(x, 0.1f, z));
        hazard.AddComponent<BoxCollider>(size).SetIsTrigger(true);
        return hazard;
    }

    RoadReader& Read()
    {
        _reader.Read(Root, [] { return 0.0f; });
        return _reader;
    }

private:
    Engine _engine;

public:
    GameObject& Root;

private:
    RoadReader _reader;
};

float SteerAt(RoadReader& reader, float x, float z, RoadReader::Sight sight = {}, double time = 0.0)
{
    return reader.SteerX(Vector3(x, 0.25f, z), BallRadius, Speed, Limit, sight, time);
}

TEST(RoadReaderTest, AimsAtThePerfectSpotOfTheNextGroupUntilTheBallIsWellPastIt)
{
    Road road;
    road.AddGroup(-0.2f, 15.0f);
    road.AddGroup(0.3f, 5.0f);
    RoadReader& reader = road.Read();
    EXPECT_EQ(reader.TargetCount(), 2);
    // columns: ball z, where it steers (the nearest group first, whatever its order in the road)
    const struct
    {
        float Z;
        float SteerX;
    } rows[] = {{0.0f, 0.3f}, {5.9f, 0.3f}, {6.1f, -0.2f}, {16.1f, 0.0f}};
    for (const auto& row : rows)
    {
        EXPECT_NEAR(SteerAt(reader, 0.0f, row.Z), row.SteerX, 1e-5f) << row.Z;
    }
}

TEST(RoadReaderTest, AGroupWithoutAPerfectSpotIsAimedAtTheMiddleOfItsPins)
{
    Road road;
    road.AddPins({0.1f, 0.4f}, 5.0f);
    RoadReader& reader = road.Read();
    EXPECT_NEAR(SteerAt(reader, 0.0f, 0.0f), 0.25f, 1e-5f);
    EXPECT_NEAR(SteerAt(reader, 0.0f, 5.6f), 0.0f, 1e-5f) << "past its pins";
}

TEST(RoadReaderTest, KeepsClearOfAHoleItHasSeenAndAimsAgainOnceItIsBehind)
{
    Road road;
    road.AddHazard("Hole", 0.0f, 4.0f, Vector3(0.5f, 0.4f, 1.0f));
    road.AddGroup(0.0f, 9.0f);
    RoadReader& reader = road.Read();
    // A hole takes the ball only with its centre over the opening: the hole's edge plus the clearance, on the side
    // the ball already leans to.
    const float clear = 0.25f + RoadReader::Sight{}.Clearance;
    EXPECT_GE(SteerAt(reader, 0.1f, 0.0f), clear);
    EXPECT_LE(SteerAt(reader, -0.1f, 0.0f), -clear);
    EXPECT_NEAR(SteerAt(reader, 0.6f, 4.8f), 0.0f, 1e-5f) << "the hole is behind: back to the aim";
}

TEST(RoadReaderTest, HowFarAheadItLooksDecidesWhetherItDodgesInTime)
{
    Road road;
    road.AddHazard("Hole", 0.0f, 10.0f, Vector3(0.5f, 0.4f, 1.0f));
    RoadReader& reader = road.Read();
    // columns: seconds of sight, whether the hole 9.25 units ahead (about 1.2 s at 8 units a second) is dodged
    const struct
    {
        float Seconds;
        bool Dodges;
    } rows[] = {{0.0f, false}, {1.0f, false}, {1.5f, true}};
    for (const auto& row : rows)
    {
        RoadReader::Sight sight;
        sight.HazardSeconds = row.Seconds;
        EXPECT_EQ(std::abs(SteerAt(reader, 0.05f, 0.0f, sight)) >= 0.25f + sight.Clearance, row.Dodges) << row.Seconds;
    }
}

TEST(RoadReaderTest, SeesTheHoleAheadAnywhereAlongALongRoadWhicheverWayTheBallIsAskedAbout)
{
    Road road;
    constexpr int Holes = 40;
    constexpr int SwitchedOff = 20;
    std::vector<GameObject*> holes;
    for (int i = 0; i < Holes; ++i)
    {
        holes.push_back(&road.AddHazard("Hole", 0.0f, 10.0f * static_cast<float>(i + 1), Vector3(0.5f, 0.4f, 1.0f)));
    }
    holes[SwitchedOff]->SetActive(false);
    RoadReader& reader = road.Read();
    const float clear = 0.25f + RoadReader::Sight{}.Clearance;
    // Along the road and then back from its end: each hole is dodged 5 units before it and forgotten just past it
    // (the next one is still out of sight); a switched-off one is not seen.
    for (const bool backwards : {false, true})
    {
        for (int step = 0; step < Holes; ++step)
        {
            const int i = backwards ? Holes - 1 - step : step;
            const float z = 10.0f * static_cast<float>(i + 1);
            EXPECT_EQ(SteerAt(reader, 0.1f, z - 5.0f) >= clear, i != SwitchedOff) << i << (backwards ? " back" : "");
            EXPECT_NEAR(SteerAt(reader, 0.1f, z + 1.0f), 0.0f, 1e-5f) << i << (backwards ? " back" : "");
        }
    }
}

TEST(RoadReaderTest, StaysBetweenGuttersEvenWhenItsAimLiesOverOne)
{
    Road road;
    road.AddHazard("Gutter", -0.675f, 0.0f, Vector3(0.25f, 0.4f, 30.0f));
    road.AddHazard("Gutter", 0.675f, 0.0f, Vector3(0.25f, 0.4f, 30.0f));
    road.AddGroup(0.45f, 8.0f);
    RoadReader& reader = road.Read();
    const float inner = 0.55f - BallRadius - RoadReader::Sight{}.Clearance;
    const float steer = SteerAt(reader, 0.0f, 0.0f);
    EXPECT_LE(steer, inner);
    EXPECT_GT(steer, inner - 0.01f) << "as near the aim as the gutter allows";
}

TEST(RoadReaderTest, ForeseesWhereAPatrollingHoleWillBeFromTheSweepItHasWatched)
{
    Road road;
    GameObject& pit = road.AddHazard("Hole", -0.35f, 12.0f, Vector3(0.4f, 0.4f, 1.2f));
    // What carries it moves it; here the test does.
    pit.AddComponent<Patrol>();
    RoadReader& reader = road.Read();
    // Back and forth between -0.35 and 0.35, one way in 1.6 s, watched at 60 frames a second for two sweeps.
    const double frame = 1.0 / 60.0;
    double time = 0.0;
    const auto sweepX = [](double t)
    {
        const double phase = std::fmod(t, 3.2);
        return static_cast<float>(-0.35 + 0.4375 * (phase < 1.6 ? phase : 3.2 - phase));
    };
    for (; time < 6.4; time += frame)
    {
        pit.GetTransform().SetPosition(Vector3(sweepX(time), 0.1f, 12.0f));
        reader.Observe(time);
    }
    // Just turned at the left end; the ball reaches it in about 0.8 s, when it will have come back to the middle.
    ASSERT_NEAR(sweepX(time), -0.35f, 0.01f);
    const float steer = SteerAt(reader, 0.0f, 12.0f - 0.6f - BallRadius - 0.8f * Speed, {}, time);
    // The ball's centre must stay off the opening.
    const float halfWidth = 0.2f;
    const bool clearAtArrival = steer < sweepX(time + 0.8) - halfWidth || steer > sweepX(time + 1.0) + halfWidth;
    EXPECT_TRUE(clearAtArrival) << "steers to " << steer << ", where the hole will be";
}
} // namespace
