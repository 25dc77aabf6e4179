/*
 * Checks how a pin group turns falling pins into score, reports and perfect hits. A hit on one pin
 * makes the whole group watched; each pin then found down raises the score, and a cumulative
 * result follows after a quiet period, or at once when the last pin is down. PinRun rolls a ball
 * through a road and records these events with their time or frame, so that tests can compare the
 * streams afterwards. The other tests place pins by hand and call the pin, group or spot directly,
 * which fixes the exact frame of each fall.
 */
#include "tests/game/gameplay/GameplayRig.h"

#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/platform/ScriptedPointerSource.h"
#include "game/gameplay/BallTarget.h"
#include "game/gameplay/Pin.h"
#include "game/gameplay/PinGroup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Notes the frames in which its object starts touching a pin.
struct PinContactFrames : ComponentOf<PinContactFrames>
{
    // In the order of the touches, so the front entry is the first contact. It uses the same frame
    // counter as PinRun::Perfects, which lets a test compare the two for equality.
    std::vector<std::int64_t> Frames;

    void OnCollisionEnter(const Collision& collision) override
    {
        if (collision.OtherObject && collision.OtherObject->CompareTag("Pin"))
        {
            Frames.push_back(Time::FrameCount());
        }
    }
};

// Everything a road of pins reports while the ball rolls straight on through it.
class PinRun
{
public:
    explicit PinRun(GameplayRig::Road road, const std::function<void(GameSettings&)>& prepare = {})
        : Rig(road, prepare), _pointer(ScriptedPointerSource::Parse("0.1:0,0.2:up").Value())
    {
        // Installed before the first frame, so that no part of the pointer script is missed.
        Rig.Engine.SetPointerSource(&_pointer);
        Rig.Frames(1);
        GameManager& manager = Rig.Manager();
        Contacts = &Rig.Ball().GetGameObject().AddComponent<PinContactFrames>();
        Group = Rig.Find("Ten")->GetComponent<PinGroup>();
        // The listeners and the subscription below capture `this`, so a PinRun has to stay at one
        // address for as long as its rig can raise events.
        manager.OnPinsKnockDownResolved.AddListener([this](PinKnockDownResult result)
                                                    { Reports.emplace_back(Time::CurrentTime(), result); });
        manager.OnPinChunkPerfect.AddListener(
            [this](PinChunkPerfectData data)
            {
                Perfects.emplace_back(Time::FrameCount(), data.PinCount);
                // Runs inside the event itself, so a test sees the pins as they are at the moment
                // of the decision, before the frame goes on. Tests that need no such look leave
                // the function empty.
                if (OnPerfect)
                {
                    OnPerfect();
                }
            });
        _points = manager.PointsSubject().Subscribe(
            [this](const GameScore& score)
            {
                // Only a rise counts as a knock-down; a notification with equal or lower points is
                // passed over. Tests that compare this list with pin counts rely on one rise for
                // each pin, even when several fall in the same frame.
                if (score.CurrentPoints > score.PreviousPoints)
                {
                    KnockDowns.push_back(Time::CurrentTime());
                }
            });
    }
    // Ends the subscription before the members go. KnockDowns is destroyed before Rig, so a score
    // change during the rig's teardown would otherwise write to a dead vector.
    ~PinRun() { _points->Dispose(); }

    // The pins of the group, hit and watched or not.
    std::vector<Pin*> Pins() const
    {
        // Keeps the group's order. The pointers are raw, so they are good only until a pin is
        // destroyed.
        std::vector<Pin*> pins;
        for (const WeakRef<Pin>& pin : Group->Pins())
        {
            pins.push_back(pin.Get());
        }
        return pins;
    }
    // Counts the fallen pins that still exist. Where a remover may clear pins, the group's
    // KnockedDownCount() is the full number.
    int Down() const { return static_cast<int>(Group->KnockedDownPins().size()); }

    // Declared first, so it is built before and destroyed after everything else here. It owns the
    // objects that Contacts and Group point to.
    GameplayRig Rig;
    PinContactFrames* Contacts = nullptr;
    PinGroup* Group = nullptr;
    // Time of each report with its result; the times are compared with KnockDowns, which uses the
    // same clock.
    std::vector<std::pair<double, PinKnockDownResult>> Reports;
    std::vector<std::pair<std::int64_t, int>> Perfects;
    std::vector<double> KnockDowns;
    std::function<void()> OnPerfect;

private:
    ScriptedPointerSource _pointer;
    std::shared_ptr<GorvoGameKit::Core::Observer<GameScore>> _points;
};

TEST(PinGroupTest, AnOffCentreHitReportsCumulativeKnockDownsEachAfterAQuietPeriod)
{
    PinRun run(GameplayRig::PinsOffCentreRoad);
    EXPECT_EQ(run.Rig.Manager().TotalPinCount(), 10);
    // The run gives up after 12 s of game time, so the assertion after it is what tells a contact
    // from a timeout.
    run.Rig.RunUntil([&] { return !run.Contacts->Frames.empty(); }, 12.0);
    ASSERT_FALSE(run.Contacts->Frames.empty()) << "the ball reached the pins";
    // The effect's copies are made when the ball starts; the first shown is the touch's.
    GameObject* spark = nullptr;
    for (GameObject* root : run.Rig.Engine.ActiveScene().Roots())
    {
        spark = spark == nullptr && root->Name() == "Spark" && root->ActiveSelf() ? root : spark;
    }
    ASSERT_NE(spark, nullptr) << "a touch of a pin shows BallHitPinEffectTemplate";
    const double touchedAt = Time::CurrentTime();
    // Frames fall 0.02 s apart, so this stops 4.98 s after the touch and the single frame that
    // follows reaches 5.00 s. The bound 4.97 lies between two frame times, which keeps rounding
    // from shifting the stop by a frame.
    run.Rig.RunUntil([&] { return Time::CurrentTime() >= touchedAt + 4.97; }, 6.0);
    EXPECT_TRUE(spark->ActiveSelf());
    run.Rig.Frames(1);
    EXPECT_FALSE(spark->ActiveSelf()) << "hidden 5 s after it appeared";
    run.Rig.Frames(200);

    ASSERT_GE(run.KnockDowns.size(), 2u);
    // If all ten fell, the last report would come without the quiet period and the spacing checked
    // below would not hold.
    ASSERT_LT(run.KnockDowns.size(), 10u) << "an off-centre hit leaves pins standing";
    EXPECT_TRUE(run.Perfects.empty());
    ASSERT_FALSE(run.Reports.empty());
    int reported = 0;
    for (const auto& [at, result] : run.Reports)
    {
        // Rebuilds the expected result from the recorded falls. With falls at 8.0 s and 8.1 s and
        // a report at 8.6 s, `before` is 2 and `last` is 8.1, which gives the expected gap of 0.5
        // s.
        int before = 0;
        double last = 0.0;
        for (double knockDown : run.KnockDowns)
        {
            if (knockDown <= at)
            {
                ++before;
                last = knockDown;
            }
        }
        EXPECT_EQ(result.Total, 10);
        EXPECT_EQ(result.KnockedDown, before) << "cumulative, at " << at;
        EXPECT_GT(result.KnockedDown, reported) << "each report follows a knock-down";
        // Each knock-down restarts the quiet period: the report comes PinMaxTimeCheckBetweenKnockDowns after the last.
        EXPECT_NEAR(at - last, 0.5, 1e-6) << "at " << at;
        reported = result.KnockedDown;
    }
    EXPECT_EQ(reported, static_cast<int>(run.KnockDowns.size())) << "the last report counts every pin down";
    EXPECT_EQ(run.Rig.Manager().Points().CurrentPoints, 10 * reported);
}

TEST(PinGroupTest, AHitThroughAPerfectSpotReportsTheWholeGroupAtFirstContactAndThrowsEveryPin)
{
    PinRun run(GameplayRig::PinsPerfectRoad);
    // Gathers every pin that is wrong, so that one failure message names them all. An empty list
    // proves something only together with the check that a perfect was raised, since the callback
    // fills it.
    std::vector<std::string> atPerfect;
    run.OnPerfect = [&]
    {
        // Decided before anything fell; each pin but the touched one moves only by its impulse: BallTargetImpulse on
        // a body of mass 1.5, away from the ball.
        const Vector3 ball = run.Rig.BallPosition();
        for (Pin* pin : run.Pins())
        {
            if (pin->KnockedDown())
            {
                atPerfect.push_back(pin->GetGameObject().Name() + " already down");
            }
            // The touched pin also gets the push of the collision itself, so its velocity is not
            // the impulse alone.
            if (pin->GetGameObject().Name() == "Pin1")
            {
                continue;
            }
            // The speed is impulse over mass, 2 / 1.5 or about 1.33, in the direction from the
            // ball to the pin.
            const Vector3 expected = glm::normalize(pin->GetTransform().Position() - ball) * (2.0f / 1.5f);
            if (glm::length(pin->Body()->Velocity() - expected) > 1e-3f)
            {
                atPerfect.push_back(pin->GetGameObject().Name() + " pushed wrongly");
            }
        }
    };
    run.Rig.Frames(50 * 14);

    ASSERT_EQ(run.Perfects.size(), 1u);
    EXPECT_EQ(run.Perfects[0].second, 10);
    ASSERT_FALSE(run.Contacts->Frames.empty());
    EXPECT_EQ(run.Perfects[0].first, run.Contacts->Frames.front()) << "at the first contact";
    EXPECT_TRUE(atPerfect.empty()) << ::testing::PrintToString(atPerfect);
    EXPECT_EQ(run.Down(), 10) << "every pin is thrown";
    ASSERT_FALSE(run.Reports.empty());
    EXPECT_EQ(run.Reports.back().second, (PinKnockDownResult{10, 10}));
    // Exact equality of doubles holds because both times are read from the same clock in the same
    // frame.
    EXPECT_EQ(run.Reports.back().first, run.KnockDowns.back()) << "the last pin reports at once";
}

TEST(PinGroupTest, WithPerfectSpotsDisabledTheSameHitIsNoPerfect)
{
    PinRun run(GameplayRig::PinsPerfectRoad, [](GameSettings& settings) { settings.GameEnablePerfectSpots = false; });
    run.Rig.Frames(50 * 10);
    // Without a contact the absence of a perfect would mean nothing.
    ASSERT_FALSE(run.Contacts->Frames.empty());
    EXPECT_TRUE(run.Perfects.empty());
    EXPECT_FALSE(run.Rig.Find("PerfectSpot")->GetComponent<BallTarget>()->ContainsBall());
}

TEST(PinGroupTest, ASpotThatMovesOnlyTheHitPinPushesItAlongTheSpotsForwardAxis)
{
    PinRun run(GameplayRig::PinsHitOnlyRoad);
    std::vector<std::string> atPerfect;
    run.OnPerfect = [&]
    {
        for (Pin* pin : run.Pins())
        {
            const Vector3 velocity = pin->Body()->Velocity();
            // The touched pin is checked only along x and with the wider tolerance of 0.1, because
            // the collision with the ball moves it as well. The other pins have to be at rest.
            const bool hit = pin->GetGameObject().Name() == "Pin1";
            // The spot faces +x; the ball rolls along +z.
            if (hit ? std::abs(velocity.x - 2.0f / 1.5f) > 0.1f : glm::length(velocity) > 1e-3f)
            {
                atPerfect.push_back(pin->GetGameObject().Name() + " (" + std::to_string(velocity.x) + ", " +
                                    std::to_string(velocity.y) + ", " + std::to_string(velocity.z) + ")");
            }
        }
    };
    // Stops at the perfect, as only the velocities at that moment matter here.
    run.Rig.RunUntil([&] { return !run.Perfects.empty(); }, 12.0);
    ASSERT_EQ(run.Perfects.size(), 1u);
    EXPECT_EQ(run.Perfects[0].second, 10);
    EXPECT_TRUE(atPerfect.empty()) << ::testing::PrintToString(atPerfect);
}

TEST(PinGroupTest, ASpotPushesAwayFromTheBallOrAlongItsForwardAxisAndNotAtAllFromTheBallsOwnPlace)
{
    GameplayRig rig(GameplayRig::PinsPerfectRoad);
    rig.Frames(2);
    BallTarget& spot = *rig.Find("PerfectSpot")->GetComponent<BallTarget>();
    Pin& pin = *rig.Find("Pin5")->GetComponent<Pin>();
    Ball& ball = rig.Ball();
    // columns: where the pin is put, with the ball or without, velocity afterwards
    struct Row
    {
        Vector3 Position;
        bool WithBall;
        Vector3 Velocity;
    };
    const Vector3 at = rig.BallPosition();
    const float speed = 2.0f / 1.5f;
    // The offset (3, 0, 4) has length 5, so its direction is (0.6, 0, 0.8) and the expected
    // velocity about (0.8, 0, 1.07). An offset of 0.000005 still counts as the ball's own place:
    // there is no usable direction, so no push is given. Without a ball the same pin is pushed
    // along this spot's forward axis, +z.
    const Row rows[] = {
        {at, true, Vector3(0.0f)},
        {at + Vector3(0.0f, 0.0f, 0.000005f), true, Vector3(0.0f)},
        {at + Vector3(3.0f, 0.0f, 4.0f), true, Vector3(0.6f, 0.0f, 0.8f) * speed},
        {at + Vector3(3.0f, 0.0f, 4.0f), false, Vector3(0.0f, 0.0f, 1.0f) * speed},
    };
    for (const Row& row : rows)
    {
        // Place and velocity are reset for each row, since the push of the row before would add to
        // the next. The velocity is read straight after ApplyForce, with no frame in between.
        pin.GetTransform().SetPositionAndRotation(row.Position, IdentityRotation);
        pin.Body()->SetVelocity(Vector3(0.0f));
        spot.ApplyForce(pin, row.WithBall ? &ball : nullptr);
        EXPECT_LT(glm::length(pin.Body()->Velocity() - row.Velocity), 1e-4f) << row.WithBall;
    }
}

TEST(PinGroupTest, APinIsDownWithinTheThresholdOfLyingFlatOrBelowYMinusOne)
{
    GameplayRig rig(GameplayRig::FinalRoad);
    rig.Frames(1);
    const Template& held = *rig.Templates.Load("Pins/HeldPin").Value();
    // columns: tilt about x in degrees, height, down
    struct Row
    {
        float Tilt;
        float Y;
        bool Down;
    };
    // At height 0 only the angle decides, and what counts is the distance from lying flat at 90
    // degrees: 130 is 40 away and down, 180 stands on its head and is not. The pair 44.5 and 45.5
    // encloses the limit, and -60 shows that the direction of the tilt does not matter. Below y =
    // -1 a pin is down at any tilt, while -0.9 is not low enough.
    const Row rows[] = {{0, 0, false},      {30, 0, false},  {50, 0, true},     {90, 0, true},
                        {130, 0, true},     {180, 0, false}, {0, -1.5f, true},  {180, -1.5f, true},
                        {30, -0.9f, false}, {-60, 0, true},  {44.5f, 0, false}, {45.5f, 0, true}};
    std::vector<Pin*> pins;
    for (const Row& row : rows)
    {
        GameObject& object = GameObject::Instantiate(held, Vector3(5.0f, row.Y, 5.0f),
                                                     Quaternion(glm::radians(Vector3(row.Tilt, 0.0f, 0.0f))));
        pins.push_back(object.GetComponent<Pin>());
        // These pins are watched one by one, because no group here is hit to start the watch for
        // them.
        pins.back()->StartCheckForKnockDown();
    }
    GameObject& unwatched = GameObject::Instantiate(held, Vector3(5.0f), Quaternion(glm::radians(Vector3(90, 0, 0))));
    rig.Frames(1);
    int down = 0;
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        EXPECT_EQ(pins[i]->KnockedDown(), rows[i].Down) << rows[i].Tilt << " at " << rows[i].Y;
        down += rows[i].Down ? 1 : 0;
    }
    EXPECT_FALSE(unwatched.GetComponent<Pin>()->KnockedDown()) << "a pin is watched only once its group is hit";
    // Seven rows are down, so at 10 points a pin the score is 70. The unwatched pin adds nothing
    // although it lies flat.
    EXPECT_EQ(rig.Manager().Points().CurrentPoints, 10 * down);
    rig.Frames(10);
    EXPECT_EQ(rig.Manager().Points().CurrentPoints, 10 * down) << "each pin is reported once";
}

TEST(PinGroupTest, PinsFoundDownAndThenClearedByARemoverStillCountInTheResults)
{
    GameplayRig rig(GameplayRig::FinalRoad);
    rig.Frames(1);
    std::vector<PinKnockDownResult> reports;
    rig.Manager().OnPinsKnockDownResolved.AddListener([&reports](PinKnockDownResult result)
                                                      { reports.push_back(result); });
    GameObject& groupObject = GameObject::Instantiate(*rig.Templates.Load("PinGroups/Ten").Value(),
                                                      Vector3(0.0f, 0.0f, 6.0f), IdentityRotation);
    // A remover of pins, well away from the group, as the shipped chunks have below the road.
    GameObject::Instantiate(*rig.Templates.Load("Obstacles/RemoverPins").Value(), Vector3(40.0f, -3.0f, 40.0f),
                            IdentityRotation);
    rig.Frames(1);
    PinGroup& group = *groupObject.GetComponent<PinGroup>();
    // A copy of the weak references, so an index keeps meaning the same pin while the group's own
    // lists change, and a destroyed pin shows as empty.
    const std::vector<WeakRef<Pin>> pins(group.Pins().begin(), group.Pins().end());
    ASSERT_EQ(pins.size(), 10u);
    // Reports a hit without a ball. Naming one pin is enough to have the whole group watched.
    group.OnPinHitByBall(PinHitByBallData{pins[0].Get(), nullptr});
    // Pins falling off the road: found down below y = -1, then swept into the remover.
    const auto fall = [&](std::size_t from, std::size_t to)
    {
        for (std::size_t i = from; i < to; ++i)
        {
            // Half a unit below the y = -1 limit, and side by side 0.3 apart. The single frame
            // after the moves is when the group learns of the falls.
            pins[i]->GetTransform().SetPosition(Vector3(20.0f + 0.3f * float(i), -1.5f, 20.0f));
        }
        rig.Frames(1);
    };
    fall(0, 3);
    ASSERT_EQ(group.KnockedDownPins().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        pins[i]->GetTransform().SetPosition(Vector3(40.0f, -3.0f, 40.0f));
    }
    rig.Frames(3);
    ASSERT_FALSE(pins[0] || pins[1] || pins[2]) << "the remover destroyed the fallen pins";
    // With the 3 frames before, 33 frames or 0.66 s have passed since the falls, which is more
    // than the quiet period of 0.5 s.
    rig.Frames(30);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Total, 10);
    EXPECT_EQ(reports[0].KnockedDown, 3) << "the destroyed pins count as they were when they went";
    EXPECT_EQ(group.KnockedDownCount(), 3);

    // Only one frame runs after these falls, far less than the quiet period, so the second report
    // can come only from the group being complete.
    fall(3, 10);
    ASSERT_EQ(reports.size(), 2u) << "the last pin reports at once";
    EXPECT_EQ(reports[1].Total, 10);
    EXPECT_EQ(reports[1].KnockedDown, 10);
    // Ten pins count as down, but three of them no longer exist.
    EXPECT_EQ(group.KnockedDownPins().size(), 7u) << "the list holds the pins still there";
}

TEST(PinGroupTest, APinIsSettledWhenUnwatchedOrDownAndReportedAndTheGroupKnowsAReportIsDue)
{
    GameplayRig rig(GameplayRig::FinalRoad);
    rig.Frames(1);
    int reports = 0;
    rig.Manager().OnPinsKnockDownResolved.AddListener([&reports](PinKnockDownResult /*result*/) { ++reports; });
    GameObject& groupObject = GameObject::Instantiate(*rig.Templates.Load("PinGroups/Ten").Value(),
                                                      Vector3(0.0f, 0.0f, 6.0f), IdentityRotation);
    rig.Frames(1);
    PinGroup& group = *groupObject.GetComponent<PinGroup>();
    const std::vector<WeakRef<Pin>> pins(group.Pins().begin(), group.Pins().end());
    ASSERT_EQ(pins.size(), 10u);
    const auto settled = [&pins]
    {
        // One flag for each pin in the group's order, so a whole vector can be compared and a
        // failure shows which pins differ.
        std::vector<bool> flags;
        for (const WeakRef<Pin>& pin : pins)
        {
            flags.push_back(pin->Settled());
        }
        return flags;
    };
    const auto fall = [&](std::size_t from, std::size_t to)
    {
        for (std::size_t i = from; i < to; ++i)
        {
            pins[i]->GetTransform().SetPosition(Vector3(20.0f + 0.3f * float(i), -1.5f, 20.0f));
        }
        rig.Frames(1);
    };
    // A pin is in the frame's walk only while it is watched.
    const auto walked = [&pins]
    {
        std::vector<bool> flags;
        for (const WeakRef<Pin>& pin : pins)
        {
            // A busy update hook means that the pin takes part in the frame's walk.
            flags.push_back(!pin->IsHookIdle(Component::UpdateHook));
        }
        return flags;
    };
    EXPECT_EQ(settled(), std::vector<bool>(10, true)) << "unwatched pins have nothing to report";
    EXPECT_EQ(walked(), std::vector<bool>(10, false)) << "unwatched pins cost the frame nothing";
    EXPECT_FALSE(group.ReportPending());

    group.OnPinHitByBall(PinHitByBallData{pins[0].Get(), nullptr});
    rig.Frames(1);
    EXPECT_EQ(settled(), std::vector<bool>(10, false)) << "watched standing pins may still fall";
    EXPECT_EQ(walked(), std::vector<bool>(10, true));

    fall(0, 3);
    // Stays all false after the fall: three pins wait for their report and seven may still fall.
    // It is the walked flags that tell the two kinds apart.
    std::vector<bool> expected(10, false);
    EXPECT_EQ(settled(), expected) << "down, but in no result yet";
    std::vector<bool> standing(10, true);
    std::fill(standing.begin(), standing.begin() + 3, false);
    EXPECT_EQ(walked(), standing) << "a pin found down is watched no more";
    EXPECT_TRUE(group.ReportPending());
    // 60 frames are 1.2 s, well past the quiet period. Exactly one report shows that the three
    // falls were gathered into one result.
    rig.Frames(60);
    ASSERT_EQ(reports, 1);
    EXPECT_FALSE(group.ReportPending());
    std::fill(expected.begin(), expected.begin() + 3, true);
    EXPECT_EQ(settled(), expected) << "the reported pins are settled, the standing ones still watched";

    fall(3, 10);
    ASSERT_EQ(reports, 2) << "the last pin reports at once";
    EXPECT_FALSE(group.ReportPending());
    EXPECT_EQ(settled(), std::vector<bool>(10, true));
}

TEST(PinGroupTest, AGroupWithoutPinsSaysSoAndCountsNothing)
{
    GameplayRig rig(GameplayRig::FinalRoad);
    rig.Frames(1);
    // Opened after the first frame, so only errors from the empty group are counted.
    LogCapture capture;
    GameObject::Instantiate(*rig.Templates.Load("PinGroups/Empty").Value(), Vector3(0.0f), IdentityRotation);
    rig.Frames(2);
    EXPECT_THAT(capture.Errors(), ::testing::Contains(::testing::StartsWith("PinGroup")).Times(1));
    EXPECT_THAT(capture.Errors(), ::testing::Contains("PinGroup \"EmptyGroup\": no Pin on its object or below it; the "
                                                      "group counts no pins"));
    EXPECT_EQ(rig.Manager().TotalPinCount(), 0);
}
} // namespace
