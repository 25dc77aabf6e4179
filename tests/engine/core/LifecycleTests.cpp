/*
 * Checks when components wake, start, run, stop and are destroyed. Most tests put HookRecorder
 * components into a scene, run frames and compare the recorded lines with the full expected
 * sequence, clearing the list between phases so that each comparison covers one phase. Waking and
 * disabling show up during the call that causes them, starts wait for a start pass, and OnDestroy
 * comes at the end of the frame. Further tests cover scene reloads, weak references and
 * destruction requested from within a destruction. The record is declared before the engine, so it
 * outlives the components that write to it.
 */
#include "HookRecorder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
// With the default step of 0.02 s this gives every phase exactly one turn in a frame, which keeps
// the expected sequences short.
constexpr double Frame = 1.0 / 50.0; // one fixed step per frame

using Lines = std::vector<std::string>;

TEST(Lifecycle, HookOrderAcrossTwoFrames)
{
    Lines record;
    Engine engine;
    GameObject* sleeper = nullptr;
    GameObject* doomed = nullptr;
    engine.LoadScene(
        [&](Scene& scene)
        {
            GameObject& a = scene.CreateObject("A");
            a.AddComponent<HookRecorder>(record);
            GameObject& b = scene.CreateObject("B", &a.GetTransform());
            b.AddComponent<HookRecorder>(record);
            sleeper = &scene.CreateObject("Sleeper");
            // Switched off while the scene is still being built, so the load passes it over and
            // its Awake waits for the first activation.
            sleeper->SetActive(false);
            sleeper->AddComponent<HookRecorder>(record);
            doomed = &scene.CreateObject("Doomed");
            doomed->AddComponent<HookRecorder>(record);
            // Nothing wakes while the scene is being built.
            EXPECT_TRUE(record.empty());
        });
    // Objects wake in creation order, and each component's OnEnable directly follows its own Awake
    // instead of coming after all the Awakes.
    EXPECT_EQ(record, (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "Doomed.Awake", "Doomed.OnEnable"}));
    record.clear();

    // Frame 1: A creates a component during its Update, and Doomed is destroyed.
    auto& a = *engine.ActiveScene().Roots()[0]->GetComponent<HookRecorder>();
    // Runs inside A.Update, in the middle of the walk. Late wakes as soon as its component is
    // added, but gets no Start and no Update in this frame.
    a.OnUpdateAction = [&](HookRecorder& self)
    {
        GameObject& late = GameObject::Create("Late");
        late.AddComponent<HookRecorder>(record);
        // Destruction has two parts: OnDisable comes at once, so Doomed misses its own Update
        // later in this walk, while OnDestroy waits for the end of the frame.
        GameObject::Destroy(*doomed);
        (void)self;
    };
    engine.Frame(Frame);
    EXPECT_EQ(record, (Lines{"A.Start", "B.Start", "Doomed.Start", "A.FixedUpdate", "B.FixedUpdate",
                             "Doomed.FixedUpdate", "A.Update", "Late.Awake", "Late.OnEnable", "Doomed.OnDisable",
                             "B.Update", "A.LateUpdate", "B.LateUpdate", "Doomed.OnDestroy"}));
    record.clear();

    // Frame 2: the late component starts before its first update; the sleeper wakes when activated.
    sleeper->SetActive(true);
    EXPECT_EQ(record, (Lines{"Sleeper.Awake", "Sleeper.OnEnable"}));
    record.clear();
    engine.Frame(Frame);
    // Starts follow creation order, not waking order: Sleeper woke after Late but was created
    // before it, and it keeps that place in each later phase.
    EXPECT_EQ(record, (Lines{"Sleeper.Start", "Late.Start", "A.FixedUpdate", "B.FixedUpdate", "Sleeper.FixedUpdate",
                             "Late.FixedUpdate", "A.Update", "B.Update", "Sleeper.Update", "Late.Update",
                             "A.LateUpdate", "B.LateUpdate", "Sleeper.LateUpdate", "Late.LateUpdate"}));
}

// Starts a component on a new object from its own Start, and records when the waits it begins there end, counted in
// frames of the scene (its first frame is 1).
struct LoadStarter : ComponentOf<LoadStarter>
{
    Lines* Record = nullptr;
    std::int64_t FirstFrame = 0;
    std::vector<std::pair<std::string, std::int64_t>>* Ends = nullptr;

    // FirstFrame is the engine's frame count when the scene was built. With a reload at the end of
    // frame 4 it is 4, so frame 5 counts as 1.
    std::int64_t SceneFrame() const { return Time::FrameCount() - FirstFrame; }
    void Note(const char* what) { Ends->emplace_back(what, SceneFrame()); }

    void Start() override
    {
        Record->push_back(GetGameObject().Name() + ".Start");
        // Made wakes inside this call, before Start returns, and its own Start joins the pass that
        // is already running.
        GameObject::Create("Made").AddComponent<HookRecorder>(*Record);
        StartRoutine(0.05f, [this] { Note("delayed call"); });
        StartRoutine(Waits());
        GameObject& doomed = GameObject::Create("Doomed");
        doomed.AddComponent<HookRecorder>(*Record);
        // A delayed destruction is timed like the waits above, so Doomed is expected to live up to
        // the frame in which the delayed call ends.
        GameObject::Destroy(doomed, 0.05f);
    }
    Routine Waits()
    {
        co_await NextFrame{};
        Note("next frame");
        // The waits run one after the other, so this one counts from frame 2 at 0.04 s. It is due
        // at 0.09 s, after frame 4 (0.08 s), and so ends in frame 5 (0.10 s).
        co_await WaitForSeconds{0.05f};
        Note("wait");
    }
};

// A reload at the end of a frame starts the scene it built before the frame ends: every Awake first, then the Starts,
// with the components those Starts make; the scene's first frame starts nothing. What the Starts wait for ends in the
// frame it would have had they run in the scene's first frame. A reload in a frame that asks to quit leaves the Starts
// to the next frame.
TEST(Lifecycle, AReloadStartsItsSceneAndTimesItsWaitsFromTheFirstFrame)
{
    {
        Lines record;
        std::vector<std::pair<std::string, std::int64_t>> ends;
        Engine engine;
        bool build = false;
        // The first load leaves the scene empty, so that the lines recorded later come from the
        // reload alone. The builder is run again by the reload, so the locals it captures must
        // still exist then.
        engine.LoadScene(
            [&](Scene& scene)
            {
                if (!build)
                {
                    return;
                }
                scene.CreateObject("A").AddComponent<HookRecorder>(record);
                LoadStarter& starter = scene.CreateObject("Starter").AddComponent<LoadStarter>();
                // Set after AddComponent returns, which is soon enough because nothing wakes or
                // starts until the builder is done.
                starter.Record = &record;
                starter.Ends = &ends;
                starter.FirstFrame = engine.FrameCount();
            });
        engine.RunFrames(3, Frame);
        build = true;
        engine.RequestSceneReload();
        engine.Frame(Frame);
        // The Starter appears once because it notes only its Start. Both objects it makes wake
        // inside that call, and their Starts follow at the end of the same pass.
        EXPECT_EQ(record, (Lines{"A.Awake", "A.OnEnable", "A.Start", "Starter.Start", "Made.Awake", "Made.OnEnable",
                                 "Doomed.Awake", "Doomed.OnEnable", "Made.Start", "Doomed.Start"}));
        record.clear();
        engine.Frame(Frame);
        // No Start line appears: the starts were used up at the end of the reloading frame and
        // must not run twice.
        EXPECT_EQ(record, (Lines{"A.FixedUpdate", "Made.FixedUpdate", "Doomed.FixedUpdate", "A.Update", "Made.Update",
                                 "Doomed.Update", "A.LateUpdate", "Made.LateUpdate", "Doomed.LateUpdate"}));
        record.clear();
        // At 50 frames a second, had the Starts run in frame 1 (0.02 s): 0.05 s from then is frame 4, and from frame 2
        // frame 5.
        engine.RunFrames(4, Frame);
        EXPECT_EQ(ends, (std::vector<std::pair<std::string, std::int64_t>>{
                            {"next frame", 2}, {"delayed call", 4}, {"wait", 5}}));
        EXPECT_EQ(std::count(record.begin(), record.end(), "Doomed.OnDestroy"), 1);
        // The record was cleared after frame 1, so the three updates are those of frames 2, 3 and
        // 4. The delay that began at 0.02 s is due at 0.07 s, which frame 4 reaches.
        EXPECT_EQ(std::count(record.begin(), record.end(), "Doomed.Update"), 3) << "destroyed at the end of frame 4";
    }
    {
        Lines record;
        Engine engine;
        engine.LoadScene([&](Scene& scene) { scene.CreateObject("A").AddComponent<HookRecorder>(record); });
        engine.Frame(Frame);
        // The action belongs to the A that the reload destroys. The rebuilt A has none, so the
        // frame run afterwards asks for neither a quit nor a reload.
        engine.ActiveScene().FindFirst<HookRecorder>()->OnUpdateAction = [&](HookRecorder&)
        {
            engine.RequestSceneReload();
            Engine::RequestQuit();
        };
        // Removes the A.Start of the first load, so that the counts below concern the rebuilt A
        // alone.
        record.clear();
        FrameClock clock = FrameClock::Fixed(Frame);
        EXPECT_EQ(engine.Run(clock, 5), 1);
        EXPECT_EQ(std::count(record.begin(), record.end(), "A.Start"), 0) << "quitting";
        engine.Frame(Frame);
        EXPECT_EQ(std::count(record.begin(), record.end(), "A.Start"), 1) << "in the next frame";
    }
}

TEST(Lifecycle, DeactivatingAParentStopsTheChildsHooksUntilReactivated)
{
    Lines record;
    Engine engine;
    GameObject* parent = nullptr;
    engine.LoadScene(
        [&](Scene& scene)
        {
            parent = &scene.CreateObject("P");
            scene.CreateObject("C", &parent->GetTransform()).AddComponent<HookRecorder>(record);
        });
    engine.Frame(Frame);
    record.clear();
    parent->SetActive(false);
    engine.Frame(Frame);
    // The line comes from SetActive itself; the frame that follows adds nothing, as the child is
    // out of the walks although it was never switched off itself.
    EXPECT_EQ(record, (Lines{"C.OnDisable"}));
    record.clear();
    parent->SetActive(true);
    engine.Frame(Frame);
    // Neither Awake nor Start appears again: both happen once in a component's life, while
    // OnEnable comes with each activation.
    EXPECT_EQ(record, (Lines{"C.OnEnable", "C.FixedUpdate", "C.Update", "C.LateUpdate"}));
}

TEST(Lifecycle, ADisabledComponentGetsNoHooksAndResumesInItsPlaceInTheSameWalk)
{
    Lines record;
    Engine engine;
    std::vector<HookRecorder*> recorders;
    HookRecorder* late = nullptr;
    engine.LoadScene(
        [&](Scene& scene)
        {
            for (const char* name : {"A", "B", "C"})
            {
                recorders.push_back(&scene.CreateObject(name).AddComponent<HookRecorder>(record));
            }
            // Disabled before its first frame: it wakes, but starts only once enabled.
            late = &scene.CreateObject("Late").AddComponent<HookRecorder>(record);
            late->SetEnabled(false);
        });
    // A disabled component on an active object still gets Awake, but no OnEnable.
    EXPECT_EQ(record, (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable", "Late.Awake"}));
    engine.Frame(Frame);
    recorders[1]->SetEnabled(false);
    record.clear();
    engine.Frame(Frame);
    EXPECT_EQ(record,
              (Lines{"A.FixedUpdate", "C.FixedUpdate", "A.Update", "C.Update", "A.LateUpdate", "C.LateUpdate"}));
    // A and C in each of the three phases; B and the unstarted Late would raise the number if the
    // walk looked at them and skipped them.
    EXPECT_EQ(engine.LastFrameWork().HooksVisited, 2 + 2 + 2) << "the disabled component is not walked";

    // From A's Update: B comes back and runs after A in the same walk; C stops before its turn.
    recorders[0]->OnUpdateAction = [&](HookRecorder&)
    {
        recorders[1]->SetEnabled(true);
        recorders[2]->SetEnabled(false);
        late->SetEnabled(true);
    };
    record.clear();
    engine.Frame(Frame);
    // C had its FixedUpdate before A's Update switched it off. B started in frame 1 and can resume
    // at once, whereas Late has yet to start and so gets no Update until the next frame.
    EXPECT_EQ(record, (Lines{"A.FixedUpdate", "C.FixedUpdate", "A.Update", "B.OnEnable", "C.OnDisable", "Late.OnEnable",
                             "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    record.clear();
    engine.Frame(Frame);
    EXPECT_EQ(record, (Lines{"Late.Start", "A.FixedUpdate", "B.FixedUpdate", "Late.FixedUpdate", "A.Update", "B.Update",
                             "Late.Update", "A.LateUpdate", "B.LateUpdate", "Late.LateUpdate"}));
}

TEST(Lifecycle, DestroyingDuringAwakeSkipsTheRestOfTheObject)
{
    // A duplicate singleton destroys its own object at creation: its other components never wake.
    struct SelfDestroying : ComponentOf<SelfDestroying>
    {
        void Awake() override { GameObject::Destroy(GetGameObject()); }
    };
    Lines record;
    Engine engine;
    engine.LoadScene(
        [&](Scene& scene)
        {
            GameObject& object = scene.CreateObject("Dup");
            // Added first, so it wakes first; the recorder behind it is the one that must be
            // skipped.
            object.AddComponent<SelfDestroying>();
            object.AddComponent<HookRecorder>(record);
        });
    engine.Frame(Frame);
    // Not even OnDisable or OnDestroy is recorded: a component that never woke gets no closing
    // hooks either.
    EXPECT_TRUE(record.empty());
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 0u);
}

TEST(Lifecycle, WeakReferencesReadAsAbsentAfterDestruction)
{
    Lines record;
    Engine engine;
    engine.LoadScene([](Scene&) {});
    GameObject& object = GameObject::Create("Target");
    WeakRef<GameObject> objectRef(object);
    // Refers to the component, not its object, to show that destroying the object also clears
    // references to what it holds.
    WeakRef<HookRecorder> componentRef(object.AddComponent<HookRecorder>(record));
    GameObject::Destroy(object);
    EXPECT_TRUE(objectRef) << "destruction happens at the end of the frame";
    engine.Frame(Frame);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
}

TEST(Lifecycle, ReloadKeepsSurvivorsAndRebuildsTheRest)
{
    Lines record;
    Engine engine;
    int builds = 0;
    engine.LoadScene(
        [&](Scene& scene)
        {
            // Numbers the objects by build, so that Level1 and Level2 tell the old scene from the
            // rebuilt one.
            ++builds;
            scene.CreateObject("Level" + std::to_string(builds)).AddComponent<HookRecorder>(record);
        });
    GameObject& keeper = GameObject::Create("Keeper");
    keeper.AddComponent<HookRecorder>(record);
    // Without this mark the reload would destroy Keeper, and the builder would not bring it back
    // because it was created outside the builder.
    keeper.MarkSurvivesSceneLoads();
    engine.Frame(Frame);
    record.clear();

    engine.RequestSceneReload();
    engine.Frame(Frame);
    EXPECT_EQ(builds, 2);
    ASSERT_EQ(engine.ActiveScene().Roots().size(), 2u);
    // The survivor comes before the rebuilt objects in the root list, although Level1 stood ahead
    // of it before the reload.
    EXPECT_EQ(engine.ActiveScene().Roots()[0]->Name(), "Keeper");
    EXPECT_EQ(engine.ActiveScene().Roots()[1]->Name(), "Level2");
    // The survivor is neither destroyed nor woken again.
    EXPECT_EQ(std::count(record.begin(), record.end(), "Keeper.Awake"), 0);
    EXPECT_EQ(std::count(record.begin(), record.end(), "Level1.OnDestroy"), 1);
    EXPECT_EQ(std::count(record.begin(), record.end(), "Level2.Awake"), 1);
}

TEST(Lifecycle, WhatAnOnDestroyDestroysGoesInTheSamePass)
{
    // Destroys its target, an object or a component, from its own OnDestroy.
    struct Destroyer : ComponentOf<Destroyer>
    {
        Lines* Record = nullptr;
        // Weak, so a target that is already gone reads as null and is left alone.
        WeakRef<GameObject> TargetObject;
        WeakRef<Component> TargetComponent;
        void OnDestroy() override
        {
            // Written in a form of its own, as this component has no recorder for its own hooks;
            // it shows that the nested request was really made.
            Record->push_back(GetGameObject().Name() + ".Destroyer");
            if (GameObject* object = TargetObject.Get())
            {
                GameObject::Destroy(*object);
            }
            if (Component* component = TargetComponent.Get())
            {
                GameObject::Destroy(*component);
            }
        }
    };
    enum class Target
    {
        Child,
        SiblingComponent,
        Itself,
        OwnObject,
        OtherObject
    };
    struct Row
    {
        const char* Name;
        Target DestroyerTargets;
        bool DestroyOnlyTheDestroyer;
        std::size_t ObjectsLeft;
    };
    // Scene: P (Destroyer, recorder) with child C (recorder), and O (recorder). What the Destroyer destroys, whether
    // the frame destroys P or only the Destroyer, objects left after the frame.
    const Row rows[] = {
        {"its child", Target::Child, false, 1},
        {"another component of its object", Target::SiblingComponent, false, 1},
        {"itself", Target::Itself, false, 1},
        {"its dying object", Target::OwnObject, false, 1},
        {"another object", Target::OtherObject, false, 0},
        {"its object, when only the component dies", Target::OwnObject, true, 1},
    };
    // Each row gets its own engine and scene, and the same three objects are built again before
    // one destruction is requested.
    for (const Row& row : rows)
    {
        Lines record;
        Engine engine;
        engine.LoadScene([](Scene&) {});
        GameObject& p = GameObject::Create("P");
        Destroyer& destroyer = p.AddComponent<Destroyer>();
        HookRecorder& recorder = p.AddComponent<HookRecorder>(record);
        GameObject& c = engine.ActiveScene().CreateObject("C", &p.GetTransform());
        c.AddComponent<HookRecorder>(record);
        GameObject& o = GameObject::Create("O");
        o.AddComponent<HookRecorder>(record);
        destroyer.Record = &record;
        switch (row.DestroyerTargets)
        {
        case Target::Child:
            destroyer.TargetObject = c;
            break;
        case Target::SiblingComponent:
            // Both components hang on P, so here the Destroyer asks for the end of something that
            // is already dying along with it.
            destroyer.TargetComponent = WeakRef<Component>(&recorder);
            break;
        case Target::Itself:
            destroyer.TargetComponent = WeakRef<Component>(&destroyer);
            break;
        case Target::OwnObject:
            destroyer.TargetObject = p;
            break;
        case Target::OtherObject:
            destroyer.TargetObject = o;
            break;
        }
        // Taken before the destruction, since p and c, and in one row o, refer to dead objects
        // afterwards and must not be used.
        const WeakRef<GameObject> refs[] = {p, c, o};
        engine.Frame(Frame);
        record.clear();

        if (row.DestroyOnlyTheDestroyer)
        {
            // Only the component is asked for here. P goes because the Destroyer's OnDestroy
            // requests it, and it takes the recorder and the child C with it in the same pass.
            GameObject::Destroy(destroyer);
        }
        else
        {
            GameObject::Destroy(p);
        }
        engine.Frame(Frame);

        Lines destroyed;
        for (const std::string& line : record)
        {
            // Leaves out lines such as OnDisable and O's ordinary hooks.
            if (line.ends_with(".OnDestroy") || line.ends_with(".Destroyer"))
            {
                destroyed.push_back(line);
            }
        }
        // The order within the pass is not under test. Sorting keeps duplicates, so a component
        // destroyed twice would still show as an extra line.
        std::sort(destroyed.begin(), destroyed.end());
        Lines expected{"C.OnDestroy", "P.Destroyer", "P.OnDestroy"};
        if (row.DestroyerTargets == Target::OtherObject)
        {
            // Placed second to keep the expected list sorted: C.OnDestroy, O.OnDestroy,
            // P.Destroyer, P.OnDestroy.
            expected.insert(expected.begin() + 1, "O.OnDestroy");
        }
        EXPECT_EQ(destroyed, expected) << row.Name;
        EXPECT_EQ(engine.ActiveScene().ObjectCount(), row.ObjectsLeft) << row.Name;
        EXPECT_FALSE(refs[0]) << row.Name;
        EXPECT_FALSE(refs[1]) << row.Name;
        // O is the one object that can be left, so its reference must hold exactly when the row
        // expects one object.
        EXPECT_EQ(bool(refs[2]), row.ObjectsLeft == 1) << row.Name;
        // Runs one more frame over what remains, to show that the loop still works after the
        // nested destruction.
        engine.Frame(Frame);
    }
}
} // namespace
