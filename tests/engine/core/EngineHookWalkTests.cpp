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

// The hook lists drop a component as soon as it is disabled, marked for destruction or its object deactivated, and a
// scene being built wakes nothing until it is done: a survivor the definition deactivates is disabled at once and gets
// no hooks until active again.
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
    record.clear();
    engine.RequestSceneReload();
    engine.Frame(Frame);
    EXPECT_EQ(Count(record, "Keeper.OnDisable"), 1);
    record.clear();
    engine.RunFrames(3, Frame);
    EXPECT_EQ(Count(record, "Level.Update"), 3);
    for (const char* hook : {"Keeper.FixedUpdate", "Keeper.Update", "Keeper.LateUpdate"})
    {
        EXPECT_EQ(Count(record, hook), 0) << hook;
    }

    record.clear();
    keeper->SetActive(true);
    EXPECT_EQ(record, (Lines{"Keeper.OnEnable"}));
    record.clear();
    engine.RunFrames(2, Frame);
    for (const char* hook : {"Keeper.FixedUpdate", "Keeper.Update", "Keeper.LateUpdate"})
    {
        EXPECT_EQ(Count(record, hook), 2) << hook;
    }
}

// A component that leaves a hook idle is neither called nor walked in it, and keeps the others; it stays idle while
// disabled and enabled again, and one idle before it starts joins the hook's walk only when it comes back. Going idle
// or coming back during the walk of that hook keeps the walk's place: one that comes back ahead of it is called in the
// same walk, and one that goes idle ahead of it is not.
TEST(EngineHookWalk, AComponentIdleInAHookLeavesItsWalkUntilItComesBack)
{
    Lines record;
    Engine engine;
    std::vector<HookRecorder*> recorders;
    engine.LoadScene(
        [&](Scene& scene)
        {
            for (const char* name : {"A", "B", "C"})
            {
                recorders.push_back(&scene.CreateObject(name).AddComponent<HookRecorder>(record));
            }
        });
    HookRecorder& a = *recorders[0];
    HookRecorder& b = *recorders[1];
    HookRecorder& c = *recorders[2];
    HookRecorder& late = GameObject::Create("Late").AddComponent<HookRecorder>(record);
    late.SetHookIdle(Component::UpdateHook, true);
    b.SetHookIdle(Component::UpdateHook, true);
    EXPECT_TRUE(b.IsHookIdle(Component::UpdateHook));
    EXPECT_FALSE(b.IsHookIdle(Component::LateUpdateHook));
    record.clear();
    engine.Frame(Frame);
    EXPECT_EQ(record, (Lines{"A.Start", "B.Start", "C.Start", "Late.Start", "A.FixedUpdate", "B.FixedUpdate",
                             "C.FixedUpdate", "Late.FixedUpdate", "A.Update", "C.Update", "A.LateUpdate",
                             "B.LateUpdate", "C.LateUpdate", "Late.LateUpdate"}));
    EXPECT_EQ(engine.LastFrameWork().HooksVisited, 4 + 4 + 2 + 4) << "four starts, then only the entries called";

    b.SetEnabled(false);
    b.SetEnabled(true);
    record.clear();
    engine.Frame(Frame);
    EXPECT_EQ(Count(record, "B.Update"), 0) << "idle through disabling and enabling";
    EXPECT_EQ(Count(record, "B.LateUpdate"), 1);

    // From A's Update: B (after A) and Late come back and C goes idle, before their turns in the walk.
    a.OnUpdateAction = [&](HookRecorder&)
    {
        b.SetHookIdle(Component::UpdateHook, false);
        late.SetHookIdle(Component::UpdateHook, false);
        c.SetHookIdle(Component::UpdateHook, true);
    };
    record.clear();
    engine.Frame(Frame);
    EXPECT_EQ(record,
              (Lines{"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "Late.FixedUpdate", "A.Update", "B.Update",
                     "Late.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "Late.LateUpdate"}));

    // From its own Update, A goes idle: the walk goes on with the next entry. B, behind A, comes back from Late's.
    a.OnUpdateAction = [&](HookRecorder& self)
    {
        self.SetHookIdle(Component::UpdateHook, true);
    };
    record.clear();
    engine.Frame(Frame);
    EXPECT_EQ(Count(record, "A.Update"), 1);
    EXPECT_EQ(Count(record, "B.Update"), 1);
    EXPECT_EQ(Count(record, "Late.Update"), 1);
    late.OnUpdateAction = [&](HookRecorder&)
    {
        a.SetHookIdle(Component::UpdateHook, false);
    };
    record.clear();
    engine.Frame(Frame);
    EXPECT_EQ(Count(record, "A.Update"), 0) << "back behind the walk's place: called from the next walk";
    record.clear();
    engine.Frame(Frame);
    EXPECT_EQ(Count(record, "A.Update"), 1);
}
} // namespace
