#include "HookRecorder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr double Frame = 1.0 / 50.0;

using Lines = std::vector<std::string>;

int Count(const Lines& record, const std::string& line)
{
    return static_cast<int>(std::count(record.begin(), record.end(), line));
}

// The hook lists drop a component as soon as it is disabled, marked for destruction or its object deactivated, but a
// scene being built wakes nothing until it is done: a survivor the definition deactivates must get no hooks anyway.
TEST(EngineHookWalk, ASurvivorDeactivatedWhileTheSceneIsBuiltGetsNoHooksUntilActiveAgain)
{
    Lines record;
    Engine engine;
    GameObject* keeper = nullptr;
    bool deactivateKeeper = false;
    engine.LoadScene(
        [&](Scene& scene)
        {
            scene.CreateObject("Level").AddComponent<HookRecorder>(record);
            if (deactivateKeeper)
            {
                keeper->SetActive(false);
            }
        });
    keeper = &GameObject::Create("Keeper");
    keeper->AddComponent<HookRecorder>(record);
    keeper->MarkSurvivesSceneLoads();
    engine.Frame(Frame);
    ASSERT_EQ(Count(record, "Keeper.Update"), 1);

    deactivateKeeper = true;
    engine.RequestSceneReload();
    engine.Frame(Frame);
    record.clear();
    engine.RunFrames(3, Frame);
    EXPECT_EQ(Count(record, "Level.Update"), 3);
    for (const char* hook : {"Keeper.FixedUpdate", "Keeper.Update", "Keeper.LateUpdate"})
    {
        EXPECT_EQ(Count(record, hook), 0) << hook;
    }

    keeper->SetActive(true);
    record.clear();
    engine.RunFrames(2, Frame);
    for (const char* hook : {"Keeper.FixedUpdate", "Keeper.Update", "Keeper.LateUpdate"})
    {
        EXPECT_EQ(Count(record, hook), 2) << hook;
    }
}
} // namespace
