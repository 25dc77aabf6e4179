/*
 * Runs the launch counter, the social network kit and the tracking permission kit in a scene
 * against an in-memory store and recording platform pieces. Those pieces are installed globally
 * before the scene loads, since the kits reach for them at creation or on their first frames.
 * Tests then step frames, complete pending requests by hand and compare the recorded calls, the
 * clock and the event listeners. Scene reloads show which work belongs to the run and not to the
 * scene.
 */
#include "kit/services/AppTrackingTrasparencyKit.h"
#include "kit/services/FacebookKit.h"
#include "kit/services/GameKitCore.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/RecordingSocialNetworkSdk.h"
#include "engine/platform/RecordingTrackingPermissionPrompt.h"
#include "engine/platform/SocialNetwork.h"
#include "engine/platform/TrackingPermission.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using GorvoGameKit::AppTrackingTrasparency::AppTrackingTrasparencyKit;
using GorvoGameKit::AppTrackingTrasparency::AppTrackingTrasparencyResolvedEvent;
using GorvoGameKit::Core::GameKitCore;
using ::testing::IsEmpty;

namespace
{
constexpr double Frame = 1.0 / 60.0;

// The three kits in one scene, as the game scene holds them, with recording platform pieces.
class AppLifecycleKitsTest : public ::testing::Test
{
protected:
    // Only installs the platform pieces. The scene is loaded by each test, so a test can prepare
    // them first, as with MarkInitialized.
    AppLifecycleKitsTest()
    {
        Prefs::Use(&_store);
        SocialNetwork::Use(&_socialNetwork);
        TrackingPermission::Use(&_prompt);
    }
    // This body runs before the members are destroyed, so the engine ends with no platform pieces
    // installed.
    ~AppLifecycleKitsTest() override
    {
        TrackingPermission::Use(nullptr);
        SocialNetwork::Use(nullptr);
        Prefs::Use(nullptr);
    }

    // askPermissionOnLaunch as the scene sets it.
    void LoadScene(bool askPermissionOnLaunch = true)
    {
        _engine.LoadScene(
            [askPermissionOnLaunch](Scene& scene)
            {
                scene.CreateObject("GameKitCore").AddComponent<GameKitCore>();
                scene.CreateObject("FacebookKit").AddComponent<FacebookKit>();
                GameObject& tracking = scene.CreateObject("AppTrackingTrasparencyKit");
                AppTrackingTrasparencyKit& kit = tracking.AddComponent<AppTrackingTrasparencyKit>();
                const FieldContext context{"scene", &tracking, nullptr};
                // The option goes in through the component's field set, the way scene data is
                // read, and not through a setter.
                const auto error = FieldSet<AppTrackingTrasparencyKit>::Of().Read(
                    kit, {{"AskPermissionOnLaunch", askPermissionOnLaunch}}, "", context);
                ASSERT_FALSE(error) << *error;
            });
    }

    MemoryStore _store;
    RecordingSocialNetworkSdk _socialNetwork;
    RecordingTrackingPermissionPrompt _prompt;
    // Declared last, so it is destroyed first, while the store and the recording pieces still
    // exist.
    Engine _engine;
};

TEST_F(AppLifecycleKitsTest, TheLaunchCountRisesOncePerRunNotOnReloads)
{
    LoadScene();
    EXPECT_EQ(GameKitCore::Instance()->GetAppLaunches(), 0) << "counted on the first frame";
    _engine.Frame(Frame);
    // The fallback of -1 tells a missing key apart from a stored count.
    EXPECT_EQ(_store.GetInt("APP_LAUNCHES", -1), 1);

    GameKitCore* first = GameKitCore::Instance();
    _engine.RequestSceneReload();
    // Enough frames for the reload to happen and for a new instance, if there were one, to count a
    // second launch.
    _engine.RunFrames(3, Frame);
    EXPECT_EQ(GameKitCore::Instance(), first) << "the app-wide instance survives the reload";
    EXPECT_EQ(first->GetAppLaunches(), 1);
}

TEST(FacebookKitTests, TheSocialNetworkSdkIsInitialisedOnceAndHearsOfTheActivation)
{
    // columns: what happened, how the pending initialisation ends, calls the SDK saw, info lines
    struct Case
    {
        const char* What;
        bool Succeeds;
        std::vector<std::string> Calls;
        std::vector<std::string> Infos;
    };
    const Case cases[] = {
        {"succeeds", true, {"Init", "ActivateApp"}, {}},
        {"fails", false, {"Init"}, {"Failed to Initialize the Facebook SDK"}},
    };
    for (const Case& test : cases)
    {
        RecordingSocialNetworkSdk sdk;
        SocialNetwork::Use(&sdk);
        Engine engine;
        engine.LoadScene([](Scene& scene) { scene.CreateObject("FacebookKit").AddComponent<FacebookKit>(); });
        // No frame has run yet, so the call must come from loading the scene.
        EXPECT_EQ(sdk.Calls(), std::vector<std::string>{"Init"}) << test.What << ": initialised at creation";
        EXPECT_EQ(sdk.AuthResponse(), "");

        LogCapture capture;
        sdk.CompleteInit(test.Succeeds);
        // The reload follows the completed initialisation: a kit that started over would add a
        // second "Init" to the calls.
        engine.RequestSceneReload();
        engine.RunFrames(2, Frame);
        EXPECT_EQ(sdk.Calls(), test.Calls) << test.What;
        EXPECT_EQ(capture.Infos(), test.Infos) << test.What;
        SocialNetwork::Use(nullptr);
    }
}

TEST_F(AppLifecycleKitsTest, AnSdkInitialisedAlreadyIsNotInitialisedAgainButHearsOfTheActivation)
{
    // Marked before the scene loads, because the kit looks at the SDK's state when it is created.
    _socialNetwork.MarkInitialized();
    LoadScene();
    _engine.Frame(Frame);
    EXPECT_EQ(_socialNetwork.Calls(), std::vector<std::string>{"ActivateApp"});
}

TEST_F(AppLifecycleKitsTest, CoveringTheGameStopsTheClockAndUncoveringItRunsItAtFullSpeed)
{
    LoadScene();
    _socialNetwork.CompleteInit(true);
    // An odd scale set beforehand separates a return to full speed from a restore of the earlier
    // value.
    Time::SetTimeScale(0.3f);
    _engine.Frame(Frame);

    _socialNetwork.ShowGame(false);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    _engine.Frame(Frame);
    // Sampled after one covered frame and compared after another. The times can be compared
    // exactly because nothing is added at scale 0.
    const double covered = Time::CurrentTime();
    _engine.Frame(Frame);
    EXPECT_EQ(Time::CurrentTime(), covered) << "no game time passes while the game is covered";

    _socialNetwork.ShowGame(true);
    EXPECT_EQ(Time::TimeScale(), 1.0f) << "exactly 1, not the 0.3 from before";
}

TEST_F(AppLifecycleKitsTest, WhereThereIsAPromptTheLaunchRoutineAsksAFrameAfterTheFirst)
{
    LoadScene(true);
    AppTrackingTrasparencyKit& kit = *AppTrackingTrasparencyKit::Instance();
    int resolved = 0;
    kit.OnAppTrackingTrasparencyResolved.Add([&] { ++resolved; });
    _engine.Frame(Frame);
    // The first frame passes without a question, and the second one asks.
    EXPECT_EQ(_prompt.AskCount(), 0);
    _engine.Frame(Frame);
    EXPECT_EQ(_prompt.AskCount(), 1);
    // The recording prompt answers only when told to, so the event and both permission queries
    // follow from this call.
    _prompt.Resolve(true);
    EXPECT_EQ(resolved, 1);
    EXPECT_TRUE(kit.IsAppTrackingTrasparencyPermissionGranted());
    EXPECT_TRUE(kit.IsAppTrackingTrasparencyPermissionAlreadyAsked());
}

TEST_F(AppLifecycleKitsTest, OneResolvedListenerCanBeRemovedAndTheOthersStay)
{
    LoadScene(true);
    AppTrackingTrasparencyKit& kit = *AppTrackingTrasparencyKit::Instance();
    std::vector<std::string> calls;
    const auto first = kit.OnAppTrackingTrasparencyResolved.Add([&] { calls.push_back("first"); });
    // Declared ahead of the Add call because the listener captures it by reference. The id is read
    // only when the event runs, after the assignment below.
    AppTrackingTrasparencyResolvedEvent::ListenerId second = 0;
    second = kit.OnAppTrackingTrasparencyResolved.Add(
        [&]
        {
            calls.push_back("second");
            // Removing itself while the event runs: the third still gets this call.
            kit.OnAppTrackingTrasparencyResolved.Remove(second);
        });
    kit.OnAppTrackingTrasparencyResolved.Add([&] { calls.push_back("third"); });
    kit.OnAppTrackingTrasparencyResolved.Remove(first);
    // Removing the same id twice, or an id that was never given out, changes nothing: three
    // listeners less one leaves 2.
    kit.OnAppTrackingTrasparencyResolved.Remove(first);
    kit.OnAppTrackingTrasparencyResolved.Remove(12345);
    EXPECT_EQ(kit.OnAppTrackingTrasparencyResolved.ListenerCount(), 2u);

    kit.AskPermission();
    _prompt.Resolve(true);
    // Listeners run in the order they were added, and a removal during the run does not make the
    // event skip the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "third"}));
    calls.clear();
    // Asking again raises the event a second time, which shows that the self-removal has lasted.
    kit.AskPermission();
    _prompt.Resolve(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"third"}));
}

TEST_F(AppLifecycleKitsTest, WithAskPermissionOnLaunchOffNothingIsAsked)
{
    LoadScene(false);
    // With the option on, the question would have come in the second of these frames.
    _engine.RunFrames(3, Frame);
    EXPECT_EQ(_prompt.AskCount(), 0);
}

TEST(AppTrackingTrasparencyKitTests, WithoutAPromptEveryQueryIsFalseAndNothingIsEverAsked)
{
    Engine engine;
    // This test installs no prompt, and the kit's fields keep their defaults because no field set
    // is read.
    engine.LoadScene([](Scene& scene) { scene.CreateObject("Tracking").AddComponent<AppTrackingTrasparencyKit>(); });
    AppTrackingTrasparencyKit& kit = *AppTrackingTrasparencyKit::Instance();
    int resolved = 0;
    kit.OnAppTrackingTrasparencyResolved.Add([&] { ++resolved; });
    const auto queries = [&kit]
    {
        return std::vector<bool>{kit.IsAppTrackingTrasparencySupported(),
                                 kit.IsAppTrackingTrasparencyPermissionGranted(),
                                 kit.IsAppTrackingTrasparencyPermissionAlreadyAsked()};
    };
    EXPECT_EQ(queries(), std::vector<bool>(3, false));
    engine.RunFrames(3, Frame);
    // An explicit request is tried as well as the launch routine. Neither may raise the resolved
    // event or change a query.
    kit.AskPermission();
    engine.RunFrames(3, Frame);
    EXPECT_EQ(queries(), std::vector<bool>(3, false));
    EXPECT_EQ(resolved, 0);
}
} // namespace
