/*
 * Checks which haptics device, analytics backend and analytics service are handed out before and
 * after Use(nullptr). These are set process-wide, so the test first installs its own recording
 * objects, then clears them and examines the defaults through their results and the log.
 */
#include "engine/core/Log.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/AnalyticsBackendSdk.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/AnalyticsServiceSdk.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/HapticsDevice.h"
#include "engine/platform/RecordingAnalyticsBackend.h"
#include "engine/platform/RecordingAnalyticsService.h"
#include "engine/platform/RecordingHaptics.h"

#include <gtest/gtest.h>

// What kit and game code meet when the app has set nothing up, and that Use(nullptr) brings it back.
TEST(PlatformDefaultsTests, WithNothingSetUpTheStandInsAreSafe)
{
    RecordingHaptics haptics;
    RecordingAnalyticsBackend backend;
    RecordingAnalyticsService service;
    // Installing something first proves that the nullptr calls below really change what is in use.
    Haptics::Use(&haptics);
    AnalyticsBackend::Use(&backend);
    AnalyticsService::Use(&service);
    EXPECT_EQ(&Haptics::Device(), &haptics);
    EXPECT_EQ(&AnalyticsBackend::Sdk(), &backend);
    EXPECT_EQ(&AnalyticsService::Sdk(), &service);
    // The recording objects are locals, so they must be out of use before the test returns.
    Haptics::Use(nullptr);
    AnalyticsBackend::Use(nullptr);
    AnalyticsService::Use(nullptr);

    EXPECT_EQ(Haptics::Device().Capabilities(), HapticCapabilities{}) << "a device that cannot vibrate";

    LogCapture capture;
    EXPECT_EQ(AnalyticsBackend::Sdk().CheckAndFixDependencies().get(), AnalyticsDependencyStatus::Missing);
    AnalyticsBackend::Sdk().LogEvent("level_started_1");
    // Compares the whole list, so the dependency check just before must not have logged an error
    // of its own.
    EXPECT_EQ(capture.Errors(),
              std::vector<std::string>{"No analytics backend is set up; the event level_started_1 is not recorded"});

    AnalyticsService::Sdk().Initialize();
    EXPECT_EQ(capture.Infos(), std::vector<std::string>{"Analytics service started"});
}
