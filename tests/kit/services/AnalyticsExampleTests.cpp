/*
 * Clicks two buttons wired to the example component and checks which events reach a recording
 * backend. The backend is installed first, then a scene with the kit and the buttons is loaded,
 * and the dependency check is completed before the first click.
 */
#include "kit/services/AnalyticsExample.h"
#include "kit/services/FirebaseKit.h"

#include "engine/core/Engine.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/RecordingAnalyticsBackend.h"

#include <gtest/gtest.h>

using GorvoGameKit::Firebase::FirebaseKit;

namespace
{
TEST(AnalyticsExample, ItsButtonsLogTheTestEvents)
{
    RecordingAnalyticsBackend backend;
    AnalyticsBackend::Use(&backend);
    {
        // The inner scope ends the engine before the backend is uninstalled, so the kit's objects
        // never outlive the backend they were given.
        Engine engine;
        Button* plain = nullptr;
        Button* withParameters = nullptr;
        engine.LoadScene(
            [&](Scene& scene)
            {
                scene.CreateObject("Kits").AddComponent<FirebaseKit>();
                GameObject& screen = scene.CreateObject("Screen");
                plain = &scene.CreateObject("Plain", &screen.GetTransform()).AddComponent<Button>();
                withParameters = &scene.CreateObject("Parameters", &screen.GetTransform()).AddComponent<Button>();
                AnalyticsExample& example = screen.AddComponent<AnalyticsExample>();
                // The button fields are filled from object names, with the screen as the context
                // for the lookup, so the names must match the children created above.
                const FieldContext context{"screen", &screen, nullptr};
                const auto error = FieldSet<AnalyticsExample>::Of().Read(
                    example,
                    {{"testAnalyticsEventButton", "Plain"}, {"testAnalyticsEventWithParametersButton", "Parameters"}},
                    "", context);
                // A failed ASSERT returns from this lambda only, and the test body would carry on.
                ASSERT_FALSE(error) << *error;
            });
        backend.CompleteCheck(AnalyticsDependencyStatus::Available);
        // The frame lets the kit take up the completed check, so the clicks below are sent at
        // once.
        engine.Frame(1.0 / 60.0);

        EXPECT_TRUE(plain->Click());
        EXPECT_TRUE(withParameters->Click());
        ASSERT_EQ(backend.Events().size(), 2u);
        EXPECT_EQ(backend.Events()[0].Name, "test_event_name");
        EXPECT_FALSE(backend.Events()[0].Parameters.has_value());
        EXPECT_EQ(backend.Events()[1].Parameters,
                  (std::vector<AnalyticsBackendParameter>{
                      AnalyticsBackendParameter::Text("test_string_parameter", "test_value"),
                      AnalyticsBackendParameter::Integer("test_long_parameter", 1000),
                      AnalyticsBackendParameter::Floating("test_double_parameter", 10.5)}));

        plain->Interactable = false;
        // A button that is not interactable refuses the click, and the event count stays at 2.
        EXPECT_FALSE(plain->Click());
        EXPECT_EQ(backend.Events().size(), 2u);
    }
    AnalyticsBackend::Use(nullptr);
}
} // namespace
