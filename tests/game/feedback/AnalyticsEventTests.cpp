/*
 * Checks the analytics events from their names to their sending. An event is first built for a
 * level, which only fixes its name, and is sent by a separate call to Log. The sending test puts a
 * recording backend and a FirebaseKit in place and completes the availability check before it
 * logs.
 */
#include "game/feedback/AnalyticsEvent.h"

#include "kit/services/FirebaseKit.h"

#include "engine/core/Engine.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/RecordingAnalyticsBackend.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{
TEST(AnalyticsEventTests, TheLevelIsWrittenInPlainDecimalAfterTheKindsPrefix)
{
    // columns: event, expected name
    const std::pair<std::string, const char*> cases[] = {
        {AnalyticsEvent::LevelStarted::Build(1).Name(), "level_started_1"},
        {AnalyticsEvent::LevelStarted::Build(0).Name(), "level_started_0"},
        {AnalyticsEvent::LevelFailed::Build(-3).Name(), "level_failed_-3"},
        {AnalyticsEvent::LevelCompleted::Build(12).Name(), "level_completed_12"},
        {AnalyticsEvent::LevelCompleted::Build(1000000).Name(), "level_completed_1000000"},
        {AnalyticsEvent::LevelFailed::Build(INT_MIN).Name(), "level_failed_-2147483648"},
        {AnalyticsEvent::LevelStarted::Build(INT_MAX).Name(), "level_started_2147483647"},
    };
    // The cases include both ends of int: INT_MIN has no positive counterpart, so a name made by
    // negating the level would overflow there. The million shows that digits are not grouped.
    for (const auto& [name, expected] : cases)
    {
        EXPECT_EQ(name, expected);
    }
}

TEST(AnalyticsEventTests, OnlyLogSendsAndEachLogSendsOneEventWithoutParameters)
{
    RecordingAnalyticsBackend backend;
    AnalyticsBackend::Use(&backend);
    Engine engine;
    engine.LoadScene([](Scene& scene)
                     { scene.CreateObject("Kits").AddComponent<GorvoGameKit::Firebase::FirebaseKit>(); });
    backend.CompleteCheck(AnalyticsDependencyStatus::Available);
    engine.Frame(1.0 / 60.0);

    const AnalyticsEvent::LevelCompleted completed = AnalyticsEvent::LevelCompleted::Build(12);
    EXPECT_TRUE(backend.Events().empty()) << "building sends nothing";
    completed.Log();
    // Logging the same event again shows that sending does not use it up and that a repeat is not
    // dropped.
    completed.Log();
    ASSERT_EQ(backend.EventNames(), (std::vector<std::string>{"level_completed_12", "level_completed_12"}));
    EXPECT_FALSE(backend.Events()[0].Parameters.has_value());
    // The backend is a local of this test, so it is taken out before it is destroyed.
    AnalyticsBackend::Use(nullptr);
}
} // namespace
