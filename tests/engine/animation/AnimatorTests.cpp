/*
 * Pins the Animator's runtime behaviour: ids, sampling, speed, events, transitions, parameters,
 * blending, writes to transforms and allocation. Each test builds an AnimatorRig from a JSON
 * controller, changes the animator between frames, steps the engine by a fixed frame length and
 * then reads the state, the arm, or the events an EventSpy recorded. Parameter changes are seen by
 * the next frame's transition check, so a test sets them first and runs frames after. Many tests
 * step by 1/8 s, which binary floating point holds exactly, so clip times add up without drift.
 */
#include "engine/core/Log.h"
#include "tests/engine/animation/AnimatorRig.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

namespace
{
// Absorbs rounding in interpolation and trigonometry, while staying far below the distance between
// neighbouring expected values in the tables.
constexpr float Tolerance = 1e-4f;

// One looping second: the arm goes out to x = 2 and back, turns a full circle about y, fades from white to black.
const char* const Swing = R"({
  "States": [{"Name": "Swing", "Clip": {"Length": 1, "Loop": true, "Tracks": [
    {"Path": "Arm", "Position": [[0, 0, 0, 0], [0.5, 2, 0, 0], [1, 0, 0, 0]], "Rotation": [[0, 0, 0, 0], [1, 0, 360, 0]],
     "Color": [[0, 1, 1, 1, 1], [1, 0, 0, 0, 1]]},
    {"Path": "", "Scale": [[0, 1, 1, 1], [1, 3, 3, 3]]}]}}]})";

// A looping second with four events, and a state that no transition reaches.
const char* const Ticking = R"({
  "States": [
    {"Name": "Tick", "Clip": {"Length": 1, "Loop": true, "Events": [
      {"Time": 0.95, "FunctionName": "Tick", "StringParameter": "D"},
      {"Time": 0.1, "FunctionName": "Tick", "StringParameter": "A"},
      {"Time": 0.65, "FunctionName": "Tick", "StringParameter": "C"},
      {"Time": 0.25, "FunctionName": "Tick", "StringParameter": "B"}]}},
    {"Name": "Other", "Clip": {"Length": 1, "Loop": true}}]})";

TEST(AnimatorIds, NamesGiveTheSameIdsInEveryRun)
{
    // Pinned: saved or authored ids must not change between builds.
    static_assert(Animator::StringToHash("rotate") == -1510671094);
    // Being usable in static_assert, the hash is computed at compile time, so a changed id stops
    // the build before a test runs.
    static_assert(Animator::StringToHash("bounce") == 862152253);
    static_assert(Animator::StringToHash("scroll") == -582041044);
    static_assert(Animator::StringToHash("Follow") == -1968341616);
    // Ids depend on case. The Screen controller below relies on that, with a state "Bounce" beside
    // a parameter "bounce".
    EXPECT_NE(Animator::StringToHash("FinalUser"), Animator::StringToHash("FinalShoot"));
    EXPECT_NE(Animator::StringToHash("bounce"), Animator::StringToHash("Bounce"));

    // Ids made by the loader must equal those computed from the same names in code, otherwise
    // calls by id would miss their parameter or state.
    AnimatorRig rig(R"({"Parameters": [{"Name": "bounce", "Type": "Bool"}],
                        "States": [{"Name": "Follow", "Clip": {}}]})");
    EXPECT_EQ(rig.GetAnimator().Controller()->Parameters[0].Id, Animator::StringToHash("bounce"));
    EXPECT_TRUE(rig.GetAnimator().HasState(Animator::StringToHash("Follow")));
}

TEST(Animator, LoopingClipSampledAtTimes)
{
    struct Row
    {
        int Frames;
        float ArmX;
        float TurnDegrees;
        float Shade;
        float RigScale;
    };
    // frames of 1/8 s, arm x, arm turn about y, colour channel, rig scale
    const Row rows[] = {
        {1, 0.5f, 45.0f, 0.875f, 1.25f},   {2, 1.0f, 90.0f, 0.75f, 1.5f}, {4, 2.0f, 180.0f, 0.5f, 2.0f},
        {6, 1.0f, 270.0f, 0.25f, 2.5f},    {8, 0.0f, 0.0f, 1.0f, 1.0f},   {9, 0.5f, 45.0f, 0.875f, 1.25f},
        {13, 1.5f, 225.0f, 0.375f, 2.25f},
    };
    for (const Row& row : rows)
    {
        // A new rig for every row makes its frame count start from clip time 0.
        AnimatorRig rig(Swing);
        rig.Run(row.Frames, 0.125);
        const Transform& arm = rig.Arm();
        EXPECT_NEAR(arm.LocalPosition().x, row.ArmX, Tolerance) << row.Frames << " frames";
        // Turning the z axis by an angle about y gives (sin, 0, cos). Comparing that direction
        // avoids comparing quaternions, where q and -q are the same turn.
        const Vector3 facing = arm.LocalRotation() * Vector3(0.0f, 0.0f, 1.0f);
        const float turn = glm::radians(row.TurnDegrees);
        EXPECT_NEAR(facing.x, std::sin(turn), Tolerance) << row.Frames << " frames";
        EXPECT_NEAR(facing.z, std::cos(turn), Tolerance) << row.Frames << " frames";
        EXPECT_NEAR(rig.ArmColor().x, row.Shade, Tolerance) << row.Frames << " frames";
        EXPECT_FLOAT_EQ(rig.ArmColor().w, 1.0f);
        EXPECT_NEAR(rig.GetAnimator().GetTransform().LocalScale().y, row.RigScale, Tolerance) << row.Frames;
    }
}

// Clip time is real time times the engine's time scale times the animator's speed, so speed 2 at
// scale 0.5 gives the same 0.375 s as 1 and 1. A negative speed does not play backwards: the clip
// stays at 0.
TEST(Animator, PlaybackFollowsSpeedAndTheScaledClock)
{
    struct Row
    {
        float Speed;
        float TimeScale;
        float ClipTime;
    };
    // animator speed, engine time scale, clip time after three frames of 1/8 s
    const Row rows[] = {{1.0f, 1.0f, 0.375f}, {0.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 0.75f},
                        {2.0f, 0.5f, 0.375f}, {1.0f, 0.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}};
    for (const Row& row : rows)
    {
        AnimatorRig rig(Swing);
        rig.GetAnimator().Speed = row.Speed;
        // Each row sets its own scale before any frame runs, so none depends on the row before it.
        Time::SetTimeScale(row.TimeScale);
        rig.Run(3, 0.125);
        EXPECT_NEAR(rig.GetAnimator().CurrentStateTime(), row.ClipTime, Tolerance) << "speed " << row.Speed;
        // The arm's path as a function of time: 4 units per second outwards up to 0.5 s, then
        // back. At 0.75 s that gives 4 * 0.25 = 1.
        const float expectedX = row.ClipTime <= 0.5f ? 4.0f * row.ClipTime : 4.0f * (1.0f - row.ClipTime);
        EXPECT_NEAR(rig.Arm().LocalPosition().x, expectedX, Tolerance) << "speed " << row.Speed;
    }
}

TEST(Animator, EventsFireOncePerPassWhateverTheFrameLength)
{
    struct Row
    {
        float Speed;
        double FrameSeconds;
        int Frames;
        const char* Expected;
    };
    // animator speed, frame length, frames, events per frame (events at A 0.1, B 0.25, C 0.65, D 0.95 of a 1 s loop)
    const Row rows[] = {
        {1.0f, 0.05, 40, "A | B | C | D | A | B | C | D"},
        // the first frame jumps over two events; the fourth over the loop's wrap
        {1.0f, 0.3, 5, "A B | C | D A | B"},
        // speed 2 covers 0.6 s of the clip per frame
        {2.0f, 0.3, 3, "A B | C D A | B C"},
        // more than a whole pass per frame: every event still once per pass
        {4.0f, 0.3, 2, "A B C D A | B C D A B"},
        {0.0f, 0.3, 10, ""},
    };
    for (const Row& row : rows)
    {
        AnimatorRig rig(Ticking);
        rig.GetAnimator().Speed = row.Speed;
        rig.Run(row.Frames, row.FrameSeconds);
        EXPECT_EQ(rig.Spy().Sequence(), row.Expected) << "speed " << row.Speed << ", frames of " << row.FrameSeconds;
    }
}

TEST(Animator, EventsReachOnlyActiveReceiversOnTheAnimatorsObject)
{
    AnimatorRig rig(Ticking);
    // A spy on the child and a second one on the animator's own object tell delivery to that
    // object from delivery down the hierarchy. Both receivers on the object must get each event.
    EventSpy& onChild = rig.Arm().GetGameObject().AddComponent<EventSpy>();
    EventSpy& second = rig.GetAnimator().GetGameObject().AddComponent<EventSpy>();
    rig.Run(1, 0.3);
    EXPECT_EQ(rig.Spy().Sequence(), "A B");
    EXPECT_EQ(second.Sequence(), "A B");
    EXPECT_EQ(rig.Spy().Events[0].Event->FunctionName, "Tick");
    EXPECT_TRUE(onChild.Events.empty());

    rig.Arm().GetGameObject().SetActive(false);
    rig.Run(1, 0.3);
    EXPECT_EQ(second.Sequence(), "A B") << "a receiver on an inactive object gets nothing";
}

TEST(Animator, PlayRestartsTheStateAtOnce)
{
    AnimatorRig rig(Ticking);
    Animator& animator = rig.GetAnimator();
    // Three frames end at 0.375 s, past A at 0.1 and B at 0.25.
    rig.Run(3, 0.125);
    EXPECT_EQ(rig.Spy().Sequence(), "A | B");

    animator.Play("Tick");
    // Play takes effect in the call itself: the time reads 0 before another frame has run.
    EXPECT_FLOAT_EQ(animator.CurrentStateTime(), 0.0f);
    rig.Run(2, 0.125);
    EXPECT_NEAR(animator.CurrentStateTime(), 0.25f, Tolerance);
    // Two frames end exactly on 0.25 s and B is still absent, so an event at the very time a frame
    // ends on belongs to the following frame.
    EXPECT_EQ(rig.Spy().Sequence(), "A | B | A") << "the restarted pass fires its events again";

    animator.Play(Animator::StringToHash("Other"));
    EXPECT_EQ(animator.CurrentStateId(), Animator::StringToHash("Other"));
    rig.Run(1, 0.125);
    EXPECT_NEAR(animator.CurrentStateTime(), 0.125f, Tolerance);

    // Capturing starts here, so the log holds just the two failing calls. Each unknown state is
    // reported and leaves "Other" playing; the overload taking a name can quote it in the message.
    LogCapture log;
    animator.Play("Missing");
    animator.Play(Animator::StringToHash("Missing"));
    EXPECT_EQ(animator.CurrentStateId(), Animator::StringToHash("Other"));
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(log.Contains("has no state \"Missing\""));
}

// Plays "Other" when it receives the event "Switch".
struct Switcher : ComponentOf<Switcher>, AnimationEventListener
{
    // Play is called here from inside the animator's own event delivery, so the state changes
    // while the animator is still advancing the old one.
    void OnAnimationEvent(const AnimationEvent& animationEvent) override
    {
        if (animationEvent.FunctionName == "Switch")
        {
            GetGameObject().GetComponent<Animator>()->Play("Other");
        }
    }
};

// The 0.3 s frame spans both events, but the switch at 0.1 drops B and the remaining 0.2 s with
// it. "Other" therefore stands at 0 and starts to advance with the next frame.
TEST(Animator, AReceiverThatPlaysAStateEndsTheFramesAdvance)
{
    AnimatorRig rig(R"({"States": [
      {"Name": "Tick", "Clip": {"Length": 1, "Loop": true, "Events": [
        {"Time": 0.1, "FunctionName": "Switch", "StringParameter": "A"},
        {"Time": 0.2, "FunctionName": "Tick", "StringParameter": "B"}]}},
      {"Name": "Other", "Clip": {"Length": 1, "Loop": true}}]})");
    rig.GetAnimator().GetGameObject().AddComponent<Switcher>();
    rig.Run(1, 0.3);
    EXPECT_EQ(rig.Spy().Sequence(), "A");
    EXPECT_EQ(rig.GetAnimator().CurrentStateId(), Animator::StringToHash("Other"));
    EXPECT_FLOAT_EQ(rig.GetAnimator().CurrentStateTime(), 0.0f);
}

// Idle ⇄ Bounce on the bool "bounce"; Idle → Scroll on the trigger "scroll", back after the once-clip by exit time;
// Idle → Fast while the float "speed" is above 0.5.
const char* const Screen = R"({
  "Parameters": [{"Name": "bounce", "Type": "Bool"}, {"Name": "scroll", "Type": "Trigger"},
                 {"Name": "speed", "Type": "Float"}],
  "States": [
    {"Name": "Idle", "Clip": {"Length": 1, "Loop": true}, "Transitions": [
      {"To": "Bounce", "Conditions": [{"Parameter": "bounce", "Mode": "If"}]},
      {"To": "Scroll", "Conditions": [{"Parameter": "scroll"}]},
      {"To": "Fast", "Conditions": [{"Parameter": "speed", "Mode": "Greater", "Threshold": 0.5}]}]},
    {"Name": "Bounce", "Clip": {"Length": 0.25, "Loop": true}, "Transitions": [
      {"To": "Idle", "Conditions": [{"Parameter": "bounce", "Mode": "IfNot"}]}]},
    {"Name": "Scroll", "Clip": {"Length": 0.5, "Tracks": [{"Path": "Arm", "Position": [[0, 0, 0, 0], [0.5, 5, 0, 0]]}]},
     "Transitions": [{"To": "Idle", "HasExitTime": true}]},
    {"Name": "Fast", "Clip": {"Length": 1, "Loop": true}, "Transitions": [
      {"To": "Idle", "Conditions": [{"Parameter": "speed", "Mode": "Less", "Threshold": 0.5}]}]}]})";

// Ids for the names in Screen, shared by the tests below. Those for states and those for
// parameters are the same kind of int, so the compiler does not notice a mix-up.
const int Idle = Animator::StringToHash("Idle");
const int Bounce = Animator::StringToHash("Bounce");
const int Scroll = Animator::StringToHash("Scroll");
const int Fast = Animator::StringToHash("Fast");
const int BounceParameter = Animator::StringToHash("bounce");
const int ScrollTrigger = Animator::StringToHash("scroll");
const int SpeedParameter = Animator::StringToHash("speed");

// Follows one trigger through its life: used up by a transition, kept while no transition of the
// playing state asks for it, and withdrawn by ResetTrigger.
TEST(AnimatorTransitions, TriggerPlaysTheOnceStateWhichReturnsAtItsEnd)
{
    AnimatorRig rig(Screen);
    Animator& animator = rig.GetAnimator();
    rig.Run(2, 0.125);
    EXPECT_EQ(animator.CurrentStateId(), Idle);

    animator.SetTrigger(ScrollTrigger);
    rig.Run(1, 0.125);
    EXPECT_EQ(animator.CurrentStateId(), Scroll);
    // The frame that takes the transition also advances the new state: 0.125 s of a 0.5 s move to
    // x 5 gives 1.25.
    EXPECT_NEAR(rig.Arm().LocalPosition().x, 1.25f, Tolerance) << "the new state plays from this frame";
    rig.Run(2, 0.125);
    EXPECT_EQ(animator.CurrentStateId(), Scroll);
    // The fourth frame in Scroll reaches its length of 0.5 s, and the exit happens in that same
    // frame.
    rig.Run(1, 0.125);
    EXPECT_EQ(animator.CurrentStateId(), Idle) << "exit time at the end of the once-clip";
    rig.Run(8, 0.125);
    EXPECT_EQ(animator.CurrentStateId(), Idle) << "the trigger was consumed";

    // A trigger no transition of the playing state uses waits for one that does.
    animator.SetBool(BounceParameter, true);
    rig.Run(1, 0.125);
    animator.SetTrigger(ScrollTrigger);
    rig.Run(4, 0.125);
    EXPECT_EQ(animator.CurrentStateId(), Bounce);
    animator.SetBool(BounceParameter, false);
    // Two frames are needed: the first goes from Bounce back to Idle, the second takes Idle's
    // transition to Scroll with the trigger that has waited since.
    rig.Run(2, 0.125);
    EXPECT_EQ(animator.CurrentStateId(), Scroll);

    // A reset trigger is gone.
    rig.Run(4, 0.125);
    // Scroll has already played one frame, so it ends in the third of these four. The rest of the
    // test needs Idle as its start, hence the fatal check.
    ASSERT_EQ(animator.CurrentStateId(), Idle);
    animator.SetTrigger(ScrollTrigger);
    animator.ResetTrigger(ScrollTrigger);
    rig.Run(2, 0.125);
    EXPECT_EQ(animator.CurrentStateId(), Idle);
}

// One animator goes through all steps, so each expected state also depends on the step before.
// With bounce true, a speed of 1 changes nothing, because Bounce has no transition on speed.
// Clearing bounce then leads to Idle, and Fast follows one frame later. At a speed of 0.5 Fast
// stays, since Less is strict and 0.5 is not below the threshold; 0.4 is.
TEST(AnimatorTransitions, BoolsAndFloatsHoldTheirStates)
{
    AnimatorRig rig(Screen);
    Animator& animator = rig.GetAnimator();
    struct Step
    {
        bool Bounce;
        float Speed;
        int Expected;
    };
    // bounce, speed, state after a frame; at most one such transition is taken per frame
    const Step steps[] = {{false, 0.0f, Idle}, {true, 0.0f, Bounce}, {true, 1.0f, Bounce},
                          {false, 1.0f, Idle}, {false, 1.0f, Fast},  {false, 0.5f, Fast},
                          {false, 0.4f, Idle}, {true, 0.4f, Bounce}, {false, 0.4f, Idle}};
    for (const Step& step : steps)
    {
        animator.SetBool(BounceParameter, step.Bounce);
        animator.SetFloat(SpeedParameter, step.Speed);
        rig.Run(1, 0.125);
        EXPECT_EQ(animator.CurrentStateId(), step.Expected) << "bounce " << step.Bounce << ", speed " << step.Speed;
        EXPECT_EQ(animator.GetBool(BounceParameter), step.Bounce);
        EXPECT_FLOAT_EQ(animator.GetFloat(SpeedParameter), step.Speed);
    }
}

// Guards against an animator that stops checking transitions once a check has found none. Play,
// CrossFade and the setters must each lead to a new check in the next frame, while a value that
// was raised and lowered again must not leave a transition behind.
TEST(AnimatorTransitions, AStateEnteredOrAParameterChangedBetweenFramesIsCheckedAgain)
{
    AnimatorRig rig(Screen);
    Animator& animator = rig.GetAnimator();
    struct Step
    {
        const char* Change;
        // A plain function pointer, so the lambdas in the table cannot capture and have to reach
        // the ids as constants of this namespace.
        void (*Apply)(Animator&);
        int Expected;
    };
    // Each change comes after frames whose checks found no transition; the state is read after one more frame.
    const Step steps[] = {
        {"bounce played while its condition to leave holds", [](Animator& a) { a.Play(Bounce); }, Idle},
        {"speed raised and lowered again",
         [](Animator& a)
         {
             a.SetFloat(SpeedParameter, 1.0f);
             a.SetFloat(SpeedParameter, 0.0f);
         },
         Idle},
        {"speed set to what it was", [](Animator& a) { a.SetFloat(SpeedParameter, 0.0f); }, Idle},
        {"speed raised", [](Animator& a) { a.SetFloat(SpeedParameter, 0.75f); }, Fast},
        {"speed lowered", [](Animator& a) { a.SetFloat(SpeedParameter, 0.25f); }, Idle},
        {"idle cross-faded into while bounce holds",
         [](Animator& a)
         {
             a.SetBool(BounceParameter, true);
             a.Play(Bounce);
             a.CrossFade(Idle, 0.5f);
         },
         Bounce},
        {"bounce cleared", [](Animator& a) { a.SetBool(BounceParameter, false); }, Idle},
        {"trigger set", [](Animator& a) { a.SetTrigger(ScrollTrigger); }, Scroll},
    };
    for (const Step& step : steps)
    {
        // Three quiet frames let the state from the previous step settle, with no transition left
        // to take, before the change arrives.
        rig.Run(3, 0.125);
        step.Apply(animator);
        rig.Run(1, 0.125);
        EXPECT_EQ(animator.CurrentStateId(), step.Expected) << step.Change;
    }
}

// The repeated SetFloat adds no second error, and reading the missing parameter after the failed
// SetBool adds none either. An unknown id can only be reported as a number, since the hash does
// not give the name back.
TEST(AnimatorParameters, MisuseIsReportedOnceAndChangesNothing)
{
    AnimatorRig rig(Screen);
    Animator& animator = rig.GetAnimator();
    LogCapture log;
    animator.SetFloat(BounceParameter, 1.0f);
    animator.SetFloat(BounceParameter, 1.0f);
    animator.SetBool(Animator::StringToHash("missing"), true);
    EXPECT_FALSE(animator.GetBool(BounceParameter));
    EXPECT_FALSE(animator.GetBool(Animator::StringToHash("missing")));
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Animator on \"Rig\": the parameter \"bounce\" is a Bool, not a Float",
                                fmt::format("Animator on \"Rig\" has no Bool parameter with id {}",
                                            Animator::StringToHash("missing")),
                            }));
    // Had SetFloat switched the Bool on, this frame would move the animator to Bounce.
    rig.Run(1, 0.125);
    EXPECT_EQ(animator.CurrentStateId(), Idle);
}

TEST(Animator, SpeedParameterScalesItsState)
{
    AnimatorRig rig(R"({"Parameters": [{"Name": "rotate", "Type": "Float", "DefaultFloat": 1}],
                        "States": [{"Name": "Roll", "Speed": 0.5, "SpeedParameter": "rotate",
                                    "Clip": {"Length": 1, "Loop": true}}]})");
    Animator& animator = rig.GetAnimator();
    rig.Run(2, 0.125);
    EXPECT_NEAR(animator.CurrentStateTime(), 0.125f, Tolerance);
    animator.SetFloat(Animator::StringToHash("rotate"), 4.0f);
    rig.Run(1, 0.125);
    EXPECT_NEAR(animator.CurrentStateTime(), 0.375f, Tolerance);
    animator.SetFloat(Animator::StringToHash("rotate"), 0.0f);
    rig.Run(3, 0.125);
    EXPECT_NEAR(animator.CurrentStateTime(), 0.375f, Tolerance);
}

// Three ways into Near use three blend lengths: Play takes the state's BlendIn of 0.5 s, a
// transition its own Duration of 1 s, CrossFade its argument of 0.25 s. The weight is the time
// since the change over that length, so one frame after Play gives 8 * 0.125 / 0.5 = 2.
// IsInTransition turns false in the frame that completes the blend.
TEST(AnimatorBlending, StatesBlendInFromThePoseAsItStands)
{
    const char* const shots = R"({
      "Parameters": [{"Name": "near", "Type": "Bool"}],
      "States": [
        {"Name": "Far", "Clip": {"Tracks": [{"Path": "Arm", "Position": [[0, 0, 0, 0]], "Color": [[0, 0, 0, 0, 1]]}]},
         "Transitions": [{"To": "Near", "Duration": 1, "Conditions": [{"Parameter": "near"}]}]},
        {"Name": "Near", "BlendIn": 0.5,
         "Clip": {"Tracks": [{"Path": "Arm", "Position": [[0, 8, 0, 0]], "Color": [[0, 1, 1, 1, 1]]}]}}]})";
    struct Row
    {
        const char* How;
        int Frames;
        float ArmX;
        bool InTransition;
    };
    // how Near is reached, frames of 1/8 s after that, arm x (0 in Far, 8 in Near)
    const Row rows[] = {
        {"Play", 1, 2.0f, true},       {"Play", 2, 4.0f, true},        {"Play", 4, 8.0f, false},
        {"Transition", 2, 2.0f, true}, {"Transition", 8, 8.0f, false}, {"CrossFade", 1, 4.0f, true},
        {"CrossFade", 2, 8.0f, false},
    };
    for (const Row& row : rows)
    {
        AnimatorRig rig(shots);
        Animator& animator = rig.GetAnimator();
        // One frame in Far first puts the arm at 0 and its colour at black, which is the pose the
        // blends start from.
        rig.Run(1, 0.125);
        const std::string how = row.How;
        if (how == "Play")
        {
            animator.Play("Near");
        }
        else if (how == "CrossFade")
        {
            animator.CrossFade(Animator::StringToHash("Near"), 0.25f);
        }
        else
        {
            // Setting the bool only prepares the change. The first frame of the following Run
            // takes the transition and already counts towards its blend, so two frames give 0.25
            // of 8.
            animator.SetBool(Animator::StringToHash("near"), true);
        }
        rig.Run(row.Frames, 0.125);
        EXPECT_EQ(animator.CurrentStateId(), Animator::StringToHash("Near")) << how;
        EXPECT_NEAR(rig.Arm().LocalPosition().x, row.ArmX, Tolerance) << how << " after " << row.Frames;
        // Green goes from 0 to 1 while x goes from 0 to 8, so the same weight must show in both.
        EXPECT_NEAR(rig.ArmColor().y, row.ArmX / 8.0f, Tolerance) << how << " after " << row.Frames;
        EXPECT_EQ(animator.IsInTransition(), row.InTransition) << how << " after " << row.Frames;
    }
}

TEST(Animator, APoseAtRestTouchesNoTransformAndStillOverrulesOtherWriters)
{
    // Held values for the arm's place and turn and the rig's scale; the second state moves the arm once.
    const char* const hold = R"({
      "States": [
        {"Name": "Hold", "Clip": {"Length": 1, "Loop": true, "Tracks": [
          {"Path": "Arm", "Position": [[0, 1, 2, 3]], "Rotation": [[0, 0, 90, 0]]},
          {"Path": "", "Scale": [[0, 2, 2, 2]]}]}},
        {"Name": "Reach", "Clip": {"Length": 0.5, "Tracks": [
          {"Path": "Arm", "Position": [[0, 1, 2, 3], [0.5, 5, 2, 3]], "Rotation": [[0, 0, 90, 0], [0.5, 0, 180, 0]]}]}}]})";
    AnimatorRig rig(hold);
    rig.Run(1, 0.125);
    Transform& arm = rig.Arm();
    Transform& root = rig.GetAnimator().GetTransform();
    // Compared for exact equality below, so it has to be built in steps that give the same bits as
    // the animator's: degrees to radians, Euler angles to quaternion, then normalised.
    const Quaternion quarterTurn = glm::normalize(Quaternion(glm::radians(Vector3(0.0f, 90.0f, 0.0f))));
    EXPECT_EQ(arm.LocalPosition(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(arm.LocalRotation(), quarterTurn);
    EXPECT_EQ(root.LocalScale(), Vector3(2.0f));

    const std::uint64_t armStamp = arm.WorldChangeStamp();
    const std::uint64_t rootStamp = root.WorldChangeStamp();
    // Twelve frames cover 1.5 s and so include a loop wrap, which must not cause a write either.
    rig.Run(12, 0.125);
    EXPECT_EQ(arm.WorldChangeStamp(), armStamp) << "held values are not written again";
    EXPECT_EQ(root.WorldChangeStamp(), rootStamp);

    // Another writer's values last only until the animator's next frame.
    arm.SetLocalPosition(Vector3(9.0f));
    arm.SetLocalRotation(IdentityRotation);
    root.SetLocalScale(Vector3(1.0f));
    rig.Run(1, 0.125);
    EXPECT_EQ(arm.LocalPosition(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(arm.LocalRotation(), quarterTurn);
    EXPECT_EQ(root.LocalScale(), Vector3(2.0f));

    // A state whose values move writes them every frame until it ends, then holds.
    rig.GetAnimator().Play("Reach");
    // Reach has no BlendIn, so the arm follows its track from the first frame: 4 units in 0.5 s is
    // 1 unit per frame, from 1 up to 5 in the fourth.
    for (const float x : {2.0f, 3.0f, 4.0f, 5.0f})
    {
        const std::uint64_t before = arm.WorldChangeStamp();
        rig.Run(1, 0.125);
        EXPECT_NEAR(arm.LocalPosition().x, x, Tolerance);
        EXPECT_NE(arm.WorldChangeStamp(), before) << "x " << x;
    }
    const Vector3 facing = arm.LocalRotation() * Vector3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(facing.z, -1.0f, Tolerance) << "half a turn at the end";
    // Copies of the values as written, so that the later comparison can be exact and needs no
    // tolerance.
    const Vector3 endPosition = arm.LocalPosition();
    const Quaternion endRotation = arm.LocalRotation();
    const std::uint64_t ended = arm.WorldChangeStamp();
    rig.Run(4, 0.125);
    EXPECT_EQ(arm.WorldChangeStamp(), ended);

    // A finished state's held end overrules another writer too, with the very values it wrote.
    arm.SetLocalPosition(Vector3(-4.0f));
    arm.SetLocalRotation(IdentityRotation);
    rig.Run(1, 0.125);
    EXPECT_EQ(arm.LocalPosition(), endPosition);
    EXPECT_EQ(arm.LocalRotation(), endRotation);
    // Restoring the pose is a single write. After it the animator must be at rest again and leave
    // the stamp alone.
    const std::uint64_t rewritten = arm.WorldChangeStamp();
    rig.Run(2, 0.125);
    EXPECT_EQ(arm.WorldChangeStamp(), rewritten);
}

TEST(Animator, DisabledAnimatorNeitherAdvancesNorWrites)
{
    AnimatorRig rig(Ticking);
    rig.Run(1, 0.125);
    Animator& animator = rig.GetAnimator();
    animator.Enabled = false;
    // Half a second passes while disabled, enough to reach B if the clock went on.
    rig.Run(4, 0.125);
    EXPECT_NEAR(animator.CurrentStateTime(), 0.125f, Tolerance);
    EXPECT_EQ(rig.Spy().Sequence(), "A");
    animator.Enabled = true;
    // Playback resumes at 0.125 s and ends at 0.375 s, past B only. Catching up on the disabled
    // time would reach 0.875 s and fire C as well.
    rig.Run(2, 0.125);
    EXPECT_EQ(rig.Spy().Sequence(), "A | B");
}

// Allocations are counted between two readings while the rig stays alive, so building and
// destroying it are left out. Each block has its own rig and its own starting count.
TEST(Animator, SteadyFramesAllocateNothing)
{
    {
        // transitions on bools and triggers, exit times, cross-fades
        AnimatorRig rig(Screen);
        Animator& animator = rig.GetAnimator();
        // Some frames run before the count starts, so that memory set up on first use is not
        // charged to the steady frames.
        rig.Run(4, 1.0 / 60.0);
        const long before = AllocationCount::Now();
        for (int i = 0; i < 40; ++i)
        {
            animator.SetBool(BounceParameter, i % 2 == 0);
            animator.SetTrigger(ScrollTrigger);
            animator.CrossFade(i % 3 == 0 ? Idle : Scroll, 0.05f);
            // Ten frames last 1/6 s, longer than the 0.05 s fade, so the loop covers completed
            // fades as well as their starts.
            rig.Run(10, 1.0 / 60.0);
        }
        EXPECT_EQ(AllocationCount::Now() - before, 0);
    }
    {
        // events, restarts and loop wraps
        AnimatorRig rig(Ticking);
        // The spy's own vector must not grow during the count; 1000 places are ample for the 90
        // events expected.
        rig.Spy().Events.reserve(1000);
        rig.Run(4, 1.0 / 60.0);
        const long before = AllocationCount::Now();
        for (int i = 0; i < 40; ++i)
        {
            rig.GetAnimator().Play(i % 4 == 0 ? "Other" : "Tick");
            rig.Run(20, 1.0 / 30.0);
        }
        EXPECT_EQ(AllocationCount::Now() - before, 0);
        // Every fourth of the 40 plays is "Other", which has no events. Twenty frames of 1/30 s
        // end at about 0.667 s, just past C at 0.65 and before D at 0.95. The four frames of the
        // warm-up stop at about 0.067 s, before A, and add nothing.
        EXPECT_EQ(rig.Spy().Events.size(), 90u) << "30 plays of Tick for 2/3 s each fire A, B and C";
    }
}
} // namespace
