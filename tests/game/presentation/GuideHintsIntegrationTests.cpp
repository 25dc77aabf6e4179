/*
 * Plays whole levels with the built-in player and checks on every frame that the guide's hints
 * show exactly when they should. Play seeds the stored prefs, runs the game through the real
 * pointer path, works out from the game state what ought to be visible, and records each mismatch
 * as a fault. It returns counts of the hints seen and the prefs left behind. The tests pass those
 * prefs on to the next Play, which stands for restarting the app, so their runs depend on one
 * another.
 */
#include "game/presentation/GuideHints.h"

#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiPointerSource.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core/CacheManager.h"
#include "game/gameplay/Ball.h"
#include "game/gameplay/InputManager.h"
#include "game/gameplay/PinGroup.h"
#include "game/presentation/PerfectSpotMarker.h"
#include "game/presentation/UI.h"
#include "tests/game/core/GameSceneRig.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
// A ceiling of 10800 frames, so that a player who never finishes cannot hang the test.
constexpr int MaxFrames = 60 * 60 * 3;
using Prefs = std::map<std::string, int>;
// The prefs carried from one run to the next. A key absent from the store stays absent from the
// result, so a test can tell "never written" from a stored 0.
const std::array<const char*, 4> KeptKeys = {GuideHints::STEERKEY, GuideHints::PERFECTSPOTKEY, GuideHints::METERKEY,
                                             CacheManager::LEVELKEY};

// What one attempt showed of the guide, frame by frame.
struct Seen
{
    int SteerHintFrames = 0;
    int MeterHintFrames = 0;
    // Counts glowing markers and not frames: two markers glowing in one frame add 2.
    int GuidingFrames = 0;
    // The hints seen where they should not be, with the frame's story.
    std::vector<std::string> Faults;
    Prefs After;
};

// A missing UI or path counts as not active, so a mistyped path would appear as a missing hint and
// not as a crash.
bool Active(GameSceneRig& rig, std::string_view path)
{
    const UI* ui = rig.Engine.ActiveScene().FindFirst<UI>(true);
    const Transform* found = ui ? ui->GetTransform().Find(path) : nullptr;
    return found && found->GetGameObject().ActiveInHierarchy();
}

// The first shipped level played from the given prefs by the built-in player at full skill through the real pointer
// and screens, until it has finished or stop says so; the guide's parts checked against their promises every frame.
Seen Play(const Prefs& before, const std::function<bool(GameSceneRig&)>& stop = {})
{
    // Screen size, pointer input and log quietness are shared by the whole process, so they are
    // set before the scene is built; the latter two are put back at the end.
    Screen::Set(1080, 1920);
    UiInput::Reset();
    Log::SetQuiet(true);
    Seen seen;
    {
        // The inner block destroys the pointer source, the rig and the player, in that order,
        // before logging and input are reset. The source refers to the other two, so it must be
        // declared last.
        AutoPlayer player(1.0f, 1, 7);
        GameSceneRig rig(
            [&](PersistentStore& store)
            {
                for (const auto& [key, value] : before)
                {
                    store.SetInt(key, value);
                }
            });
        UiPointerSource finger(rig.Engine, &player);
        rig.Engine.SetPointerSource(&finger);
        bool steered = false;
        bool passedFirstGroup = false;
        // An empty stop is tested before it is called, as calling an empty std::function throws.
        for (int frame = 0; frame < MaxFrames && !player.Finished() && !(stop && stop(rig)); ++frame)
        {
            rig.Engine.Frame(GameSceneRig::FrameSeconds);
            const GameManager& manager = rig.Manager();
            const InputManager& input = *Services::Instance()->InputManager();
            // Stays true once set. A touch alone does not count: the drag must have moved the
            // ball's displacement away from zero while the game is in play.
            steered = steered || (manager.GameState() == GameState::Game && input.IsDragging() &&
                                  input.CurrentDisplacementX() != 0);
            std::vector<PinGroup*> groups;
            std::vector<PerfectSpotMarker*> markers;
            for (GameObject* root : rig.Engine.ActiveScene().Roots())
            {
                root->GetComponentsInChildren(groups);
                root->GetComponentsInChildren(markers);
            }
            // Starting from infinity means that without pin groups the ball never counts as having
            // passed the first one.
            float firstZ = std::numeric_limits<float>::infinity();
            for (const PinGroup* group : groups)
            {
                firstZ = std::min(firstZ, group->GetTransform().Position().z);
            }
            const float ballZ = manager.Ball()->GetTransform().Position().z;
            // Also kept once true, so the glow may not come back if the ball's position is reset
            // later in the run.
            passedFirstGroup = passedFirstGroup || (manager.GameState() == GameState::Game && ballZ >= firstZ);
            // Collects the mismatch instead of asserting, so the run goes on and the test can
            // print several with their frame, state and position.
            const auto fault = [&](const std::string& what)
            {
                seen.Faults.push_back(what + " at frame " + std::to_string(frame) + ", state " +
                                      ToString(manager.GameState()) + ", ball z " + std::to_string(ballZ));
            };

            const bool steerHint = Active(rig, "Guide/Steer");
            seen.SteerHintFrames += steerHint ? 1 : 0;
            // The key is looked up in the prefs the run began with, not in the live store, which
            // changes during the run; steered covers the moment when the hint ends.
            const bool steerPromised = manager.GameState() == GameState::Game && manager.Level() == 0 && !steered &&
                                       before.count(GuideHints::STEERKEY) == 0;
            if (steerHint != steerPromised)
            {
                fault(steerHint ? "the finger shows" : "the finger is missing");
            }
            // On a first visit the key must be stored in the very frame of the first real drag,
            // neither earlier nor later.
            if (before.count(GuideHints::STEERKEY) == 0 && manager.GameState() == GameState::Game &&
                manager.Level() == 0 && steered != rig.Store.HasKey(GuideHints::STEERKEY))
            {
                fault("the steering hint's key does not follow the first drag");
            }

            // Every spot is marked; those of the first group glow until the ball gets there, on a first visit only.
            const bool glowPromised = before.count(GuideHints::PERFECTSPOTKEY) == 0 && manager.Level() == 0 &&
                                      !passedFirstGroup && manager.GameState() <= GameState::Game &&
                                      manager.GameState() >= GameState::Menu;
            for (const PerfectSpotMarker* marker : markers)
            {
                const PinGroup* group = marker->GetGameObject().GetComponentInParent<PinGroup>();
                // Comparing floats for equality works here because firstZ was copied from one of
                // these same positions. Groups sharing that z all count as the first.
                const bool first = group && group->GetTransform().Position().z == firstZ;
                const MeshRenderer& renderer = *marker->GetGameObject().GetComponent<MeshRenderer>();
                if (!renderer.Visible || renderer.Color.w <= 0.0f)
                {
                    fault("a perfect spot is not marked");
                }
                // Marked spots have some opacity at all times; from 0.4 upwards a marker is taken
                // to be glowing, so the pulse must not dip below that.
                const bool glows = renderer.Color.w >= 0.4f;
                seen.GuidingFrames += glows ? 1 : 0;
                if (glows != (first && glowPromised))
                {
                    fault(glows ? "a marker glows" : "the first group's marker does not glow");
                }
                // Idle and Guiding must be opposites, so equal values are the fault: either a
                // glowing marker gets no updates or a plain one still costs them.
                if (marker->IsHookIdle(Component::UpdateHook) == marker->Guiding())
                {
                    fault("a marker's pulse is walked only while it glows");
                }
            }

            const bool meterHint = Active(rig, "Guide/Meter/Text");
            seen.MeterHintFrames += meterHint ? 1 : 0;
            // Unlike the other two hints this one has no level condition, which is why it may
            // first appear on a later level.
            const bool meterPromised =
                manager.FinalStageState() == FinalStageState::User && before.count(GuideHints::METERKEY) == 0;
            if (meterHint != meterPromised)
            {
                fault(meterHint ? "the meter's line shows" : "the meter's line is missing");
            }
        }
        for (const char* key : KeptKeys)
        {
            if (rig.Store.HasKey(key))
            {
                seen.After[key] = rig.Store.GetInt(key);
            }
        }
    }
    Log::SetQuiet(false);
    UiInput::Reset();
    return seen;
}

// Prints eight faults at most, since one broken rule can fail on thousands of frames.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t index = 0; index < lines.size() && index < 8; ++index)
    {
        text += lines[index] + "\n";
    }
    return text;
}

TEST(GuideHintsTest, EachHintShowsOnceAsPromisedAndStaysDoneAfterARestartWithTheSamePrefs)
{
    // A first visit that ends (the app closed) once the ball is well past the first group.
    const Seen first = Play({},
                            [](GameSceneRig& rig) {
                                return rig.Manager().GameState() == GameState::Game &&
                                       rig.Manager().Ball()->GetTransform().Position().z > 20.0f;
                            });
    EXPECT_TRUE(first.Faults.empty()) << Joined(first.Faults);
    EXPECT_GT(first.SteerHintFrames, 0);
    EXPECT_GT(first.GuidingFrames, 0);
    EXPECT_EQ(first.After.count(GuideHints::STEERKEY), 1u) << "the built-in player steers early on";
    EXPECT_EQ(first.After.count(GuideHints::PERFECTSPOTKEY), 1u);
    // The run was stopped on the road, before the meter came up, so its hint must still be pending
    // for the second run.
    EXPECT_EQ(first.After.count(GuideHints::METERKEY), 0u);

    // Started again on the same level with those prefs: no finger, no glow; the meter's line shows on the first meter.
    const Seen second = Play(first.After);
    EXPECT_TRUE(second.Faults.empty()) << Joined(second.Faults);
    EXPECT_EQ(second.SteerHintFrames, 0);
    EXPECT_EQ(second.GuidingFrames, 0);
    EXPECT_GT(second.MeterHintFrames, 0);
    EXPECT_EQ(second.After.count(GuideHints::METERKEY), 1u);
    // The second run finished the first level, numbered 0, so the stored level is now 1 and the
    // third run starts there.
    EXPECT_EQ(second.After.at(CacheManager::LEVELKEY), 1);

    // The next level with those prefs shows nothing of the guide.
    const Seen third = Play(second.After);
    EXPECT_TRUE(third.Faults.empty()) << Joined(third.Faults);
    // No count can be negative, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(third.SteerHintFrames + third.GuidingFrames + third.MeterHintFrames, 0);
}

TEST(GuideHintsTest, ALaterLevelWithAFreshGuideShowsOnlyTheMeterLine)
{
    // Only the level is seeded and none of the guide's keys, so it is the level alone that must
    // hold back the finger and the glow.
    const Seen seen = Play({{CacheManager::LEVELKEY, 1}});
    EXPECT_TRUE(seen.Faults.empty()) << Joined(seen.Faults);
    EXPECT_EQ(seen.SteerHintFrames + seen.GuidingFrames, 0) << "the finger and the glow belong to the first level";
    EXPECT_GT(seen.MeterHintFrames, 0);
}
} // namespace
