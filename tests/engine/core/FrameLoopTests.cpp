/*
 * Drives the engine with chosen frame lengths and checks what the frame loop does with them.
 * Components note the steps, deltas and starts they receive, and the tests compare these notes
 * with worked-out values. Covered are the number of fixed steps that fit in a frame, the cap on
 * long frames, the moment a clock change takes effect, quitting, the walking of hooks and the
 * order of starts. The clock is reached through static Time calls, which tests and components
 * alike use to change the running engine's time scale and fixed step.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct StepCounter : ComponentOf<StepCounter>
{
    int FixedSteps = 0;
    std::vector<float> StepDeltas;
    void FixedUpdate() override
    {
        ++FixedSteps;
        StepDeltas.push_back(Time::DeltaTime());
    }
};

// LoadScene runs the builder at once, so the component can be looked up before a frame has run.
// The scene owns it, so the reference must not be used once the engine is gone.
StepCounter& MakeCounterScene(Engine& engine)
{
    engine.LoadScene([](Scene& scene) { scene.CreateObject("Counter").AddComponent<StepCounter>(); });
    return *engine.ActiveScene().FindFirst<StepCounter>();
}

TEST(FrameLoop, FixedStepsPerFrame)
{
    struct Row
    {
        double FrameSeconds;
        float TimeScale;
        float FixedStep;
        int Frames;
        // Frames times frame time times scale, divided by the step: 60 x 1/60 x 0.4 / 0.008 = 50,
        // and 100 x 0.02 / 0.1 = 20. The quotients are whole numbers, so the last step falls due
        // right at the end of the run and a loop that loses it to rounding fails.
        int ExpectedSteps;
    };
    // frame time, time scale, fixed step, frames run, fixed steps expected in all
    const Row rows[] = {
        {1.0 / 60.0, 1.0f, 0.02f, 60, 50},  {1.0 / 50.0, 1.0f, 0.02f, 50, 50},  {1.0 / 30.0, 1.0f, 0.02f, 30, 50},
        {1.0 / 60.0, 0.4f, 0.008f, 60, 50}, {1.0 / 60.0, 0.5f, 0.02f, 60, 25},  {1.0 / 60.0, 0.0f, 0.02f, 60, 0},
        {0.1, 1.0f, 0.02f, 10, 50},         {1.0 / 60.0, 2.0f, 0.02f, 60, 100}, {0.02, 1.0f, 0.1f, 100, 20},
        {1.0 / 60.0, 0.9f, 0.03f, 60, 30},  {0.05, 0.3f, 0.015f, 40, 40},
    };
    for (const Row& row : rows)
    {
        // A new engine for each row, so that time left over from one row does not add a step to
        // the next.
        Engine engine;
        StepCounter& counter = MakeCounterScene(engine);
        Time::SetTimeScale(row.TimeScale);
        Time::SetFixedDeltaTime(row.FixedStep);
        engine.RunFrames(row.Frames, row.FrameSeconds);
        EXPECT_EQ(counter.FixedSteps, row.ExpectedSteps)
            << "frame " << row.FrameSeconds << " scale " << row.TimeScale << " step " << row.FixedStep;
        for (float delta : counter.StepDeltas)
        {
            EXPECT_FLOAT_EQ(delta, row.FixedStep) << "DeltaTime inside a fixed step is the step";
        }
    }
}

TEST(FrameLoop, LongFramesAreCappedAtTheMaximumDeltaTime)
{
    Engine engine;
    StepCounter& counter = MakeCounterScene(engine);
    engine.Frame(5.0);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.3333f);
    EXPECT_NEAR(Time::CurrentTime(), 0.3333, 1e-6);
    // 0.3333 / 0.02 is 16.67: sixteen whole steps run and about 0.0133 s is left over.
    EXPECT_EQ(counter.FixedSteps, 16); // 0.3333 / 0.02

    Time::SetTimeScale(0.5f);
    engine.Frame(1.0);
    // The cap comes first and the scale second: 1.0 is cut to 0.3333, then halved to 0.16665.
    // Scaling first would give 0.5, cut to 0.3333.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.3333f * 0.5f);
}

TEST(FrameLoop, ChangingTheFixedStepDuringAStepTakesEffectNextFrame)
{
    struct SlowMotion : ComponentOf<SlowMotion>
    {
        std::vector<float> Steps;
        void FixedUpdate() override
        {
            Steps.push_back(Time::DeltaTime());
            // Set from inside the first step, while the second is still due. If the new step
            // length applied at once, the 0.03 s left in this frame would run as three steps of
            // 0.008 instead of one of 0.02.
            Time::SetTimeScale(0.4f);
            Time::SetFixedDeltaTime(0.008f);
        }
    };
    Engine engine;
    engine.LoadScene([](Scene& scene) { scene.CreateObject("Slow").AddComponent<SlowMotion>(); });
    engine.Frame(0.05); // 2.5 steps of 0.02 at time scale 1
    auto& slow = *engine.ActiveScene().FindFirst<SlowMotion>();
    EXPECT_EQ(slow.Steps, (std::vector<float>{0.02f, 0.02f}));
    slow.Steps.clear();
    engine.Frame(0.05); // 0.01 left over + 0.02 scaled = 0.03: three steps of 0.008
    EXPECT_EQ(slow.Steps, (std::vector<float>{0.008f, 0.008f, 0.008f}));
}

TEST(FrameLoop, ClockChangesTakeEffectFromTheNextFrame)
{
    // Halves the time scale and the fixed step from the named hook of the first frame; notes what each frame ran.
    struct ClockChanger : ComponentOf<ClockChanger>
    {
        std::string Hook;
        // Indexed by the frame count, which is 1 in the first frame, so slot 0 stays unused. The
        // run must not go past frame 2, or the index leaves the array.
        std::vector<float> Steps[3];
        float Deltas[3] = {};

        void Start() override
        {
            ChangeIn("Start");
            // No ChangeIn call passes "routine", so in that case the change comes from this
            // zero-delay callback alone.
            if (Hook == "routine")
            {
                StartRoutine(0.0f, [this] { Change(); });
            }
        }
        void FixedUpdate() override
        {
            Steps[Time::FrameCount()].push_back(Time::DeltaTime());
            ChangeIn("FixedUpdate");
        }
        void Update() override
        {
            Deltas[Time::FrameCount()] = Time::DeltaTime();
            ChangeIn("Update");
        }
        void LateUpdate() override { ChangeIn("LateUpdate"); }

        void ChangeIn(const char* hook)
        {
            // Compares text, as Hook is a std::string. The frame check keeps the change to frame
            // 1, although the hooks run again in frame 2.
            if (Hook == hook && Time::FrameCount() == 1)
            {
                Change();
            }
        }
        static void Change()
        {
            Time::SetTimeScale(0.5f);
            Time::SetFixedDeltaTime(0.01f);
        }
    };
    for (const char* hook : {"Start", "FixedUpdate", "Update", "routine", "LateUpdate"})
    {
        // Each case expects 0.02 steps in its first frame although the case before left 0.01
        // behind, so it also relies on a new engine and scene starting with the default clock.
        Engine engine;
        // Hook is set inside the builder, before the first frame, so that Start can already read
        // it.
        engine.LoadScene([&](Scene& scene) { scene.CreateObject("Changer").AddComponent<ClockChanger>().Hook = hook; });
        engine.RunFrames(2, 0.02);
        const ClockChanger& changer = *engine.ActiveScene().FindFirst<ClockChanger>();
        EXPECT_EQ(changer.Steps[1], (std::vector<float>{0.02f})) << hook;
        EXPECT_FLOAT_EQ(changer.Deltas[1], 0.02f) << hook;
        // The second frame of 0.02 s at scale 0.5 is 0.01 s of scaled time, which holds exactly
        // one step of the new 0.01 length.
        EXPECT_EQ(changer.Steps[2], (std::vector<float>{0.01f})) << hook;
        EXPECT_FLOAT_EQ(changer.Deltas[2], 0.01f) << hook;
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.01f) << hook;
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f) << hook;
    }
}

TEST(FrameLoop, AQuitRequestEndsTheRunAtTheEndOfItsFrame)
{
    // Asks to quit from the Update of frame 3 and destroys an object in the same frame.
    struct Quitter : ComponentOf<Quitter>
    {
        WeakRef<GameObject> Doomed;
        bool LateUpdated = false;
        void Update() override
        {
            if (Time::FrameCount() == 3)
            {
                Engine::RequestQuit();
                GameObject::Destroy(*Doomed);
            }
        }
        // Overwritten in each frame, so it stays true only if frame 3 was the last to reach
        // LateUpdate.
        void LateUpdate() override { LateUpdated = Time::FrameCount() == 3; }
    };
    Engine engine;
    engine.LoadScene([](Scene&) {});
    Quitter& quitter = GameObject::Create("Quitter").AddComponent<Quitter>();
    quitter.Doomed = GameObject::Create("Doomed");
    FrameClock clock = FrameClock::Fixed(0.02);
    EXPECT_EQ(engine.Run(clock, 100), 3);
    EXPECT_TRUE(quitter.LateUpdated) << "the frame runs to its end";
    EXPECT_FALSE(quitter.Doomed) << "including the destruction at its end";
    EXPECT_FALSE(Engine::IsQuitRequested()) << "the run used the request up";
    // These are frames 4 to 8. The frame count does not come back to 3, so Update neither quits
    // again nor dereferences the reference to the destroyed object.
    EXPECT_EQ(engine.Run(clock, 5), 5);
}
TEST(FrameLoop, OnlyComponentsThatDefineAHookAreWalkedForIt)
{
    struct Idle : ComponentOf<Idle>
    {
    };
    // Each hook is defined by one kind; Both defines two, in a base and in itself.
    struct Updater : ComponentOf<Updater>
    {
        int Updates = 0;
        void Update() override { ++Updates; }
    };
    struct Late : ComponentOf<Late>
    {
        // An empty body still counts as defining the hook, so this component is visited.
        void LateUpdate() override {}
    };
    // Inherits FixedUpdate from StepCounter and adds Update, so it has to be found for a hook that
    // its own class does not declare.
    struct Both : ComponentOf<Both, StepCounter>
    {
        void Update() override {}
    };
    Engine engine;
    engine.LoadScene(
        [](Scene& scene)
        {
            for (int i = 0; i < 200; ++i)
            {
                scene.CreateObject("Idle").AddComponent<Idle>();
            }
            scene.CreateObject("Updater").AddComponent<Updater>();
            scene.CreateObject("Late").AddComponent<Late>();
            scene.CreateObject("Both").AddComponent<Both>();
            GameObject& asleep = scene.CreateObject("Inactive");
            asleep.AddComponent<Updater>();
            asleep.SetActive(false);
        });
    // The first frame starts the five awake components of interest and the idle ones.
    engine.Frame(0.02);
    // The work count read below is that of the latest frame, so this second frame is measured
    // without the first one's starts.
    engine.Frame(0.02);
    // One fixed step: Both; Update: the active Updater and Both; LateUpdate: Late. Neither the inactive Updater nor
    // any idle component is looked at.
    EXPECT_EQ(engine.LastFrameWork().HooksVisited, 1 + 2 + 1);
    EXPECT_EQ(engine.ActiveScene().FindFirst<Updater>()->Updates, 2);
    EXPECT_EQ(engine.ActiveScene().FindFirst<Both>()->FixedSteps, 2);
}

TEST(FrameLoop, ComponentsStartInCreationOrderWhateverOrderTheyWake)
{
    // Order of Start calls, shared by the components.
    static std::vector<std::string> started;
    // A local class cannot use the function's automatic variables, which is why the shared list is
    // static.
    struct Named : ComponentOf<Named>
    {
        std::string Name;
        void Start() override { started.push_back(Name); }
    };
    // The static list keeps its lines if the test is repeated in one process.
    started.clear();
    Engine engine;
    engine.LoadScene(
        [](Scene& scene)
        {
            GameObject& late = scene.CreateObject("Late");
            late.SetActive(false);
            late.AddComponent<Named>().Name = "first created";
            scene.CreateObject("Early").AddComponent<Named>().Name = "second created";
        });
    // The later one wakes at load; the first one is woken before the next frame's Start pass.
    engine.ActiveScene().Roots().front()->SetActive(true);
    // Waking does not call Start; the start pass of this frame does. That leaves time for the
    // object created first to be woken second and still start first.
    engine.Frame(0.02);
    EXPECT_EQ(started, (std::vector<std::string>{"first created", "second created"}));
    engine.Frame(0.02);
    EXPECT_EQ(started.size(), 2u) << "each starts once";
}
} // namespace
