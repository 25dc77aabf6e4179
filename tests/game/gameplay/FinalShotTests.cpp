#include "tests/game/gameplay/GameplayRig.h"

#include "engine/physics/Collider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts the ball's enters and exits of its object's trigger volume.
struct BallCrossings : ComponentOf<BallCrossings>
{
    int Enters = 0;
    int Exits = 0;

    void OnTriggerEnter(Collider& other) override { Enters += other.GetGameObject().CompareTag("Ball") ? 1 : 0; }
    void OnTriggerExit(Collider& other) override { Exits += other.GetGameObject().CompareTag("Ball") ? 1 : 0; }
};

TEST(FinalShotTest, TheShotAtTheHighestMultiplierCrossesEveryThinTriggerWithOneEnterAndOneExit)
{
    // Fast enough to pass a gate, 0.02 thick, wholly within one step (100 units per second: 2 per step).
    GameplayRig rig(GameplayRig::GatesRoad, [](GameSettings& settings) { settings.FinalBallSpeed = 20.0f; });
    rig.Frames(1);
    std::vector<BallCrossings*> gates;
    for (int i = 1; i <= 20; ++i)
    {
        gates.push_back(&rig.Find("Gate" + std::to_string(i))->AddComponent<BallCrossings>());
    }
    rig.Manager().StartLevel();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Manager().FinalStageState() == FinalStageState::User; }, 20.0));
    const float launch = rig.BallPosition().z;

    rig.Manager().FinalShoot(FinalMultiplier::X5);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Manager().GameState() == GameState::LevelCompleted; }, 20.0));
    EXPECT_GT(rig.BallPosition().z - launch, 70.0f) << "about 100 / 1.3 units down the lane";
    // The gates lie beyond the launch point: the glide touched none of them.
    for (const BallCrossings* gate : gates)
    {
        EXPECT_EQ(gate->Enters, 1) << gate->GetGameObject().Name();
        EXPECT_EQ(gate->Exits, 1) << gate->GetGameObject().Name();
    }
}
} // namespace
