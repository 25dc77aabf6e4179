/*
 * Checks the path of an analytics event from AnalyticsKit::LogEvent through the FirebaseKit
 * instance to a recording backend. The kit starts a dependency check when its scene loads, and
 * until that check ends events are held; afterwards they are sent directly or, if the check
 * failed, never. Tests end the check by hand and step a frame so that the kit notices. The
 * installed backend and the debug flag are global, so they are put back after use.
 */
#include "kit/services/AnalyticsKit.h"
#include "kit/services/FirebaseKit.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/RecordingAnalyticsBackend.h"

#include <gtest/gtest.h>

#include <functional>

using GorvoGameKit::Analytics::AnalyticsKit;
using GorvoGameKit::Firebase::FirebaseKit;

namespace
{
constexpr double Frame = 1.0 / 60.0;

using Parameters = std::vector<std::shared_ptr<const AnalyticsParameter>>;

// A kind the logger does not know.
class OtherParameter final : public AnalyticsParameter
{
public:
    OtherParameter() : AnalyticsParameter("other") {}
};

// Loads a scene with the kit but leaves the dependency check pending, so that each test decides
// whether and when to call StartBackend.
class AnalyticsKitTest : public ::testing::Test
{
protected:
    AnalyticsKitTest()
    {
        // Installed before the scene loads, because the kit created there starts its check against
        // the current backend.
        AnalyticsBackend::Use(&_backend);
        _engine.LoadScene([](Scene& scene) { scene.CreateObject("Kits").AddComponent<FirebaseKit>(); });
    }
    ~AnalyticsKitTest() override
    {
        // The flag is static and would otherwise stay on for the tests that run later in the same
        // process.
        AnalyticsKit::DebugLogEnabled = false;
        AnalyticsBackend::Use(nullptr);
    }

    // Completing the check is not enough by itself: the kit picks up the outcome during the frame
    // that follows.
    void StartBackend()
    {
        _backend.CompleteCheck(AnalyticsDependencyStatus::Available);
        _engine.Frame(Frame);
        ASSERT_NE(FirebaseKit::Instance()->App, nullptr);
    }

    // Declared before the engine so that it is destroyed after it.
    RecordingAnalyticsBackend _backend;
    Engine _engine;
};

TEST(AnalyticsKitStartUpTest, EventsHeldDuringStartUpFollowOnlyWhenTheBackendBecomesAvailable)
{
    // columns: how the dependency check ends, the error lines written, whether events get through
    struct Case
    {
        const char* What;
        std::function<void(RecordingAnalyticsBackend&)> EndCheck;
        std::vector<std::string> Errors;
        bool Delivers;
    };
    const Case cases[] = {
        {"available", [](auto& backend) { backend.CompleteCheck(AnalyticsDependencyStatus::Available); }, {}, true},
        {"another status",
         [](auto& backend) { backend.CompleteCheck(AnalyticsDependencyStatus::Missing); },
         {"Could not resolve all Firebase dependencies: missing"},
         false},
        {"a thrown error",
         [](auto& backend) { backend.FailCheck("no network"); },
         {"Could not resolve all Firebase dependencies"},
         false},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.What);
        RecordingAnalyticsBackend backend;
        AnalyticsBackend::Use(&backend);
        Engine engine;
        engine.LoadScene([](Scene& scene) { scene.CreateObject("Kits").AddComponent<FirebaseKit>(); });
        // Capturing starts after the scene has loaded, so only lines written from here on are
        // compared with the expected errors.
        LogCapture capture;

        AnalyticsKit::LogEvent("held_1");
        AnalyticsKit::LogEvent("held_2", {std::make_shared<AnalyticsParameter::Long>("count", 3)});
        // Requested while the check is still running, so the task starts out incomplete. It
        // completes only in the row where the backend becomes available.
        auto app = FirebaseKit::Instance()->GetAppAsync();
        engine.RunFrames(5, Frame);
        EXPECT_TRUE(backend.Events().empty()) << "nothing goes out while the check runs";

        item.EndCheck(backend);
        engine.Frame(Frame);
        const std::vector<std::string> delivered =
            item.Delivers ? std::vector<std::string>{"held_1", "held_2"} : std::vector<std::string>{};
        EXPECT_EQ(backend.EventNames(), delivered) << "held events go at the first frame check after the check";
        EXPECT_EQ(app.IsCompleted(), item.Delivers);

        AnalyticsKit::LogEvent("after");
        // The long run gives a failed start time to send something late or to repeat its error.
        // The error list must still hold its single line.
        engine.RunFrames(30, Frame);
        // Three events are the two held ones plus "after"; a failed check drops all of them.
        EXPECT_EQ(backend.EventNames().size(), item.Delivers ? 3u : 0u);
        EXPECT_EQ(capture.Errors(), item.Errors);
        EXPECT_EQ(backend.CheckCount(), 1);
        if (item.Delivers)
        {
            EXPECT_EQ(app.Result(), &backend.DefaultApp());
            // Index 1 is held_2, whose parameters must survive the time it was held.
            ASSERT_TRUE(backend.Events()[1].Parameters.has_value());
            EXPECT_EQ(*backend.Events()[1].Parameters,
                      std::vector<AnalyticsBackendParameter>{AnalyticsBackendParameter::Integer("count", 3)});
        }
    }
    AnalyticsBackend::Use(nullptr);
}

TEST_F(AnalyticsKitTest, WhenTheBackendIsReadyTheEventGoesOutBeforeLogEventReturns)
{
    StartBackend();
    AnalyticsKit::LogEvent("level_started_1");
    // No frame is stepped after LogEvent, so the event can only have been sent during the call.
    EXPECT_EQ(_backend.EventNames(), std::vector<std::string>{"level_started_1"});
    EXPECT_FALSE(_backend.Events()[0].Parameters.has_value()) << "sent without parameters";
    EXPECT_TRUE(FirebaseKit::Instance()->WaitInitialization().IsCompleted());
}

TEST_F(AnalyticsKitTest, ParametersArePassedInOrderAndEmptyOrUnknownEntriesAreSkipped)
{
    using Backend = AnalyticsBackendParameter;
    // columns: the list logged, the parameters the backend receives
    struct Case
    {
        const char* What;
        Parameters Logged;
        std::vector<Backend> Sent;
    };
    const Case cases[] = {
        {"no entries", {}, {}},
        {"text, empty, integer",
         {std::make_shared<AnalyticsParameter::String>("text", "v"), nullptr,
          std::make_shared<AnalyticsParameter::Long>("count", 1000)},
         {Backend::Text("text", "v"), Backend::Integer("count", 1000)}},
        {"same name twice",
         {std::make_shared<AnalyticsParameter::Long>("n", 1), std::make_shared<AnalyticsParameter::Long>("n", 2)},
         {Backend::Integer("n", 1), Backend::Integer("n", 2)}},
        {"floating and an unknown kind",
         {std::make_shared<OtherParameter>(), std::make_shared<AnalyticsParameter::Double>("ratio", 10.5)},
         {Backend::Floating("ratio", 10.5)}},
    };
    // The backend is started once and shared by the rows, which is why the loop looks at the last
    // recorded event.
    StartBackend();
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.What);
        AnalyticsKit::LogEvent("event", item.Logged);
        // An empty list still counts as having parameters, unlike the call without a list, which
        // records no parameter set at all.
        ASSERT_TRUE(_backend.Events().back().Parameters.has_value()) << "always the form with parameters";
        EXPECT_EQ(*_backend.Events().back().Parameters, item.Sent);
    }
}

TEST_F(AnalyticsKitTest, TheDebugLogWritesEachEventOnlyWhenEnabled)
{
    StartBackend();
    LogCapture capture;
    AnalyticsKit::LogEvent("quiet");
    // The flag is off by default, so sending an event writes no line of any level.
    EXPECT_TRUE(capture.Lines().empty());

    AnalyticsKit::DebugLogEnabled = true;
    AnalyticsKit::LogEvent("plain");
    AnalyticsKit::LogEvent("typed", {std::make_shared<AnalyticsParameter::String>("secret_name", "secret_value")});
    const std::vector<std::string> infos = capture.Infos();
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0], "Firebase Analytics - Event: plain");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the type's text is left open.
    EXPECT_EQ(infos[1].rfind("Firebase Analytics - Event: typed, Parameters: std::vector<", 0), 0u) << infos[1];
    EXPECT_EQ(infos[1].find("secret"), std::string::npos) << "the entries are not written";
}

TEST_F(AnalyticsKitTest, TheKitSurvivesASceneReloadAndChecksOnce)
{
    FirebaseKit* kit = FirebaseKit::Instance();
    // The reload comes while the check is pending, so the surviving kit has to keep that check and
    // not begin a second one.
    _engine.RequestSceneReload();
    _engine.Frame(Frame);
    EXPECT_EQ(FirebaseKit::Instance(), kit);
    StartBackend();
    AnalyticsKit::LogEvent("level_started_2");
    EXPECT_EQ(_backend.EventNames(), std::vector<std::string>{"level_started_2"});
    EXPECT_EQ(_backend.CheckCount(), 1);
}

TEST(AnalyticsKitWithoutFirebaseKitTest, TheEventIsLostAndTheCallerCarriesOn)
{
    RecordingAnalyticsBackend backend;
    AnalyticsBackend::Use(&backend);
    Engine engine;
    LogCapture capture;
    // No scene has been loaded, so there is no kit to hold or send the event. The failure is
    // written to the log and does not reach the caller as an exception.
    AnalyticsKit::LogEvent("level_started_1");
    engine.RunFrames(3, Frame);
    EXPECT_TRUE(backend.Events().empty());
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Unhandled error while logging the analytics event "
                                                         "level_started_1: there is no FirebaseKit instance"});
    AnalyticsBackend::Use(nullptr);
}
} // namespace
