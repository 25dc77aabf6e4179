#include "engine/core/DevelopmentBuild.h"
#include "engine/ui/Label.h"
#include "game/core/DebugSettings.h"
#include "game/presentation/FPSCounter.h"
#include "game/presentation/FPSDisplay.h"
#include "tests/game/core/GameSceneRig.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

namespace
{
TEST(PresentationAllocation, TheCameraRigAndTheFrameRateOverlayAllocateNothingInSteadyFrames)
{
    DevelopmentBuild::Override(true);
    GameSceneRig rig;
    rig.Content->DebugSettings().ShowFPS = true;
    GameObject& overlay = rig.Engine.ActiveScene().CreateObject("FPS");
    for (const char* name : {"Highest", "Average", "Lowest"})
    {
        rig.Engine.ActiveScene().CreateObject(name, &overlay.GetTransform()).AddComponent<Label>();
    }
    overlay.AddComponent<FPSCounter>();
    FPSDisplay& display = overlay.AddComponent<FPSDisplay>();
    const FieldContext context{"overlay.json", &overlay, nullptr};
    ASSERT_FALSE(FieldSet<FPSDisplay>::Of().Read(
        display, nlohmann::json::parse(R"({"highestFPSLabel": "Highest", "averageFPSLabel": "Average",
            "lowestFPSLabel": "Lowest", "coloring": [{"color": [0, 1, 0, 1], "minimumFPS": 50},
            {"color": [1, 0, 0, 1], "minimumFPS": 0}]})"),
        "", context));
    rig.Frames(1);
    rig.Manager().StartLevel();
    // The speed particles start emitting, the target follows the rolling ball and the rig blends into its shot; the
    // counted frames stay on the first chunk, short of any pin.
    rig.Frames(10);

    const long allocations = AllocationCount::Now();
    rig.Frames(30);
    EXPECT_EQ(AllocationCount::Now() - allocations, 0);
    EXPECT_EQ(rig.Manager().GameState(), GameState::Game);
    // A frame of 1/60 s measures 59.99..., truncated.
    EXPECT_EQ(overlay.GetTransform().Find("Highest")->GetGameObject().GetComponent<Label>()->Text, "59");
    DevelopmentBuild::Override(std::nullopt);
}
} // namespace
