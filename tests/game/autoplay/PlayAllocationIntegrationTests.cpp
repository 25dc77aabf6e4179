#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/PlayPhase.h"

#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiPointerSource.h"
#include "tests/game/core/GameSceneRig.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <array>
#include <future>
#include <span>
#include <string>
#include <vector>

namespace
{
// Game time no run of the shipped levels needs.
constexpr int MaxFrames = 60 * 60 * 30;

// A haptics device and an analytics backend that keep nothing, standing for the device's own (the recording ones of
// the rig keep every call, which allocates).
struct CountingHaptics final : HapticsDevice
{
    int Calls = 0;
    HapticCapabilities Capabilities() override { return {true, true, true, true, true}; }
    void PlayPreset(HapticPresetType) override { ++Calls; }
    void PlayConstant(float, float, float) override { ++Calls; }
    void PlayEmphasis(float, float) override { ++Calls; }
    void LoadClip(const HapticClip&) override { ++Calls; }
    void SetClipLooping(bool) override { ++Calls; }
    void PlayClip() override { ++Calls; }
    void StopClip() override { ++Calls; }
    void Vibrate() override { ++Calls; }
};

struct CountingAnalyticsBackend final : AnalyticsBackendSdk
{
    int Events = 0;
    AnalyticsApp App{"counting"};
    std::future<AnalyticsDependencyStatus> CheckAndFixDependencies() override
    {
        std::promise<AnalyticsDependencyStatus> check;
        check.set_value(AnalyticsDependencyStatus::Available);
        return check.get_future();
    }
    const AnalyticsApp& DefaultApp() const override { return App; }
    void LogEvent(const std::string&) override { ++Events; }
    void LogEvent(const std::string&, std::span<const AnalyticsBackendParameter>) override { ++Events; }
};

struct PhaseTally
{
    long Frames = 0;
    long AllocatingFrames = 0;
    long Allocations = 0;
    // The first frames that allocated: frame number and count.
    std::string Examples;
};

bool AnyAwake(const std::vector<WeakRef<RigidBody>>& bodies)
{
    for (const WeakRef<RigidBody>& body : bodies)
    {
        if (body && !body->IsKinematic() && !body->IsSleeping())
        {
            return true;
        }
    }
    return false;
}

// The game's state and final stage: a change shows another screen.
int StateNow()
{
    const Services* services = Services::Instance();
    const GameManager* gameManager = services ? services->GameManager() : nullptr;
    return gameManager
               ? static_cast<int>(gameManager->GameState()) * 16 + static_cast<int>(gameManager->FinalStageState())
               : -1;
}

void CollectBodies(Scene& scene, std::vector<WeakRef<RigidBody>>& bodies)
{
    bodies.clear();
    std::vector<RigidBody*> found;
    for (GameObject* root : scene.Roots())
    {
        root->GetComponentsInChildren(found, true);
    }
    bodies.assign(found.begin(), found.end());
}

// The shipped levels played by the built-in player through the screens' buttons, from menu to completed screen,
// frame by frame on a headless run's fixed clock. The first attempt fills whatever is kept for the run; from then on
// a frame allocates only when it loads a scene (the frame that reloads it and the new scene's first frame, whose
// Starts lay the road). The frames of a change of state count too: the components of a screen just shown start
// then and subscribe to events, which keep their listeners in place.
TEST(PlayAllocation, AfterAWarmUpAttemptOnlyFramesThatLoadASceneAllocate)
{
    Screen::Set(1080, 1920);
    UiInput::Reset();
    Log::SetQuiet(true);
    int finished = 0;
    std::array<PhaseTally, PlayPhaseCount> tallies{};
    {
        GameSceneRig rig;
        ASSERT_TRUE(rig.Content);
        // The rig's start-up has seen its backend ready; the events of play go to these.
        CountingHaptics haptics;
        Haptics::Use(&haptics);
        CountingAnalyticsBackend backend;
        AnalyticsBackend::Use(&backend);
        const int levels = static_cast<int>(rig.Content->LevelSequences().size());
        AutoPlayer player(1.0f, levels, 3);
        player.OnAttemptFinished.AddListener([&finished](const AttemptReport&) { ++finished; });
        UiPointerSource finger(rig.Engine, &player);
        rig.Engine.SetPointerSource(&finger);
        FrameClock clock = FrameClock::Fixed();
        std::vector<WeakRef<RigidBody>> bodies;
        bool loading = true;
        int lastState = StateNow();
        for (int frame = 0; frame < MaxFrames && !player.Finished(); ++frame)
        {
            const FixedStepSystem* world = rig.Engine.ActiveScene().Physics();
            const PlayPhase phase = PlayPhaseNow(AnyAwake(bodies));
            const int state = StateNow();
            const bool warmingUp = finished == 0;
            const long before = AllocationCount::Now();
            rig.Engine.Run(clock, 1);
            const long allocated = AllocationCount::Now() - before;
            // A screen shown by a change of state starts in the frame of the change or in the next one.
            const bool screenShown = state != lastState || StateNow() != state;
            lastState = state;
            if (rig.Engine.ActiveScene().Physics() != world)
            {
                loading = true;
                continue;
            }
            if (loading)
            {
                loading = false;
                CollectBodies(rig.Engine.ActiveScene(), bodies);
                continue;
            }
            if (warmingUp)
            {
                continue;
            }
            PhaseTally& tally = tallies[phase];
            ++tally.Frames;
            if (allocated > 0)
            {
                tally.Allocations += allocated;
                if (++tally.AllocatingFrames <= 5)
                {
                    tally.Examples += " frame " + std::to_string(frame) + (screenShown ? " (a change of state)" : "") +
                                      ": " + std::to_string(allocated) + ";";
                }
            }
        }
        EXPECT_TRUE(player.Finished()) << "the player stopped making progress";
        EXPECT_EQ(finished, levels);
        EXPECT_EQ(rig.Store.GetInt("LEVEL"), levels) << "every level was completed";
        EXPECT_GT(haptics.Calls, 0);
        EXPECT_GE(backend.Events, levels) << "a completion event for every level";
    }
    Log::SetQuiet(false);
    UiInput::Reset();
    for (int phase = 0; phase < PlayPhaseCount; ++phase)
    {
        const PhaseTally& tally = tallies[static_cast<std::size_t>(phase)];
        const char* name = PlayPhaseNames[static_cast<std::size_t>(phase)];
        EXPECT_GT(tally.Frames, 0) << name << " was played";
        EXPECT_EQ(tally.Allocations, 0) << name << ": " << tally.AllocatingFrames << " of " << tally.Frames
                                        << " frames allocated;" << tally.Examples;
    }
}
} // namespace
