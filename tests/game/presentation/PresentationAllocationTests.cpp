#include "engine/core/DevelopmentBuild.h"
#include "engine/ui/Label.h"
#include "game/core/DebugSettings.h"
#include "game/gameplay/Ball.h"
#include "game/presentation/CameraController.h"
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
    // A speed change and a perfect's shot switch the particles and the shots; the blends settle meanwhile.
    rig.Manager().Ball()->ApplySpeedChange(0.5f);
    Services::Instance()->CameraController()->PlayStrike();
    rig.Frames(60);

    const long allocations = AllocationCount::Now();
    rig.Frames(120);
    EXPECT_EQ(AllocationCount::Now() - allocations, 0);
    EXPECT_EQ(Services::Instance()->CameraController()->CurrentState(), CameraController::StrikeState);
    EXPECT_EQ(overlay.GetTransform().Find("Average")->GetGameObject().GetComponent<Label>()->Text, "60");
    DevelopmentBuild::Override(std::nullopt);
}
} // namespace
