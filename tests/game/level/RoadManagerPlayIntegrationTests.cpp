/*
 * Plays shipped levels, lengthened by laying their middle chunks several times, to check that only
 * chunks near the ball are in play and that a longer road costs no more. LongRoad swaps the
 * lengthened level in through the debug settings, and PlayedRoad adds an automatic player as the
 * pointer source. The tests run frame by frame and follow each chunk as it comes into play ahead
 * of the ball, leaves play behind it and is deactivated once its pin groups have no report to
 * come. The screen, log and development-build settings are shared by the whole process, so one
 * road has to be gone before the next is built.
 */
#include "game/level/RoadManager.h"

#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiPointerSource.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core/DebugSettings.h"
#include "game/gameplay/Ball.h"
#include "game/gameplay/Pin.h"
#include "game/gameplay/PinGroup.h"
#include "game/level/LevelSequence.h"
#include "game/level/RoadChunk.h"
#include "tests/game/core/GameSceneRig.h"

#include <btBulletDynamicsCommon.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The shipped game whose every attempt builds shipped level `level` (from 1) with its middle chunks laid `stretch`
// times over.
class LongRoad
{
public:
    LongRoad(int level, int stretch)
    {
        Screen::Set(1080, 1920);
        UiInput::Reset();
        Log::SetQuiet(true);
        // Leaving early keeps a road without content constructible, and its destructor still
        // restores the shared state. Tests therefore assert Rig.Content before they use anything
        // else.
        if (!Rig.Content)
        {
            return;
        }
        // Levels count from 1 and the list from 0; at() throws for a level beyond the list.
        const LevelSequence& shipped = *Rig.Content->LevelSequences().at(static_cast<std::size_t>(level - 1));
        // The length of a single copy, whatever the stretch, so tests can work out which copy a
        // chunk belongs to.
        MiddleChunks = shipped.chunks.size();
        _level = shipped;
        _level.chunks.clear();
        for (int i = 0; i < stretch; ++i)
        {
            _level.chunks.insert(_level.chunks.end(), shipped.chunks.begin(), shipped.chunks.end());
        }
        Rig.Content->DebugSettings().UseDebugLevel = true;
        // The settings keep a pointer to this object's own member, so a LongRoad must not move
        // while its rig plays.
        Rig.Content->DebugSettings().DebugLevel = &_level;
        DevelopmentBuild::Override(true);
    }
    ~LongRoad()
    {
        DevelopmentBuild::Override(std::nullopt);
        Log::SetQuiet(false);
        UiInput::Reset();
    }

    // The placed chunks in road order.
    static std::vector<RoadChunk*> Chunks()
    {
        std::vector<RoadChunk*> chunks;
        // Relies on the children of the road manager being the chunks and nothing else, in the
        // order of the road.
        for (const Transform* child : RoadManager::Instance()->GetTransform().Children())
        {
            chunks.push_back(child->GetGameObject().GetComponent<RoadChunk>());
        }
        return chunks;
    }

    // The cast to a reference throws if the scene's physics is of another kind, so no caller has
    // to test for null.
    const PhysicsWorld& World() { return dynamic_cast<const PhysicsWorld&>(*Rig.Engine.ActiveScene().Physics()); }
    // Bullet counts every collision object in the world here, static and kinematic ones included.
    int BulletObjects() { return World().BulletWorld().getNumCollisionObjects(); }

    GameSceneRig Rig;
    std::size_t MiddleChunks = 0;

private:
    LevelSequence _level;
};

// The long road played by the built-in player, its first frame run.
class PlayedRoad : public LongRoad
{
public:
    PlayedRoad(int level, int stretch) : LongRoad(level, stretch), _finger(Rig.Engine, &Player)
    {
        // Set before the first frame, so the automatic player has the pointer from the start.
        Rig.Engine.SetPointerSource(&_finger);
        if (Rig.Content)
        {
            Rig.Frames(1);
        }
    }

    // Declared before _finger, which takes its address on construction.
    AutoPlayer Player{1.0f, 1, 7};

private:
    UiPointerSource _finger;
};

TEST(RoadManagerPlayTest, AFiveTimesLongerRoadPutsNoMoreInTheWorldOrOnTheFrameLoop)
{
    struct Figures
    {
        int BulletObjects;
        int HooksVisited;
    };
    std::vector<Figures> figures;
    for (int stretch : {1, 5})
    {
        // Lives for one pass of the loop, so its destructor has restored the shared settings
        // before the longer road is built.
        LongRoad road(12, stretch);
        ASSERT_TRUE(road.Rig.Content);
        road.Rig.Frames(30);
        const std::vector<RoadChunk*> chunks = LongRoad::Chunks();
        // The 2 are the start and the finish chunk, which are not repeated.
        ASSERT_EQ(chunks.size(), 2 + road.MiddleChunks * static_cast<std::size_t>(stretch));
        // Guards the comparison below: equal figures would say little if the whole road were in
        // play.
        EXPECT_FALSE(chunks.back()->InPlay()) << "the finish chunk lies far ahead of the ball";
        figures.push_back({road.BulletObjects(), road.Rig.Engine.LastFrameWork().HooksVisited});
    }
    EXPECT_EQ(figures[1].BulletObjects, figures[0].BulletObjects);
    EXPECT_EQ(figures[1].HooksVisited, figures[0].HooksVisited);
}

TEST(RoadManagerPlayTest, AChunkIsBackAsBuiltLongBeforeTheBallLeavesPlayBehindItAndIsDeactivatedOnceReported)
{
    // Level 2: pin groups of ten, six and two, in the fruit look.
    PlayedRoad road(2, 3);
    ASSERT_TRUE(road.Rig.Content);

    // Every chunk with the z of its start edge, where its bodies were built and how many of them were awake in the
    // first step it was in play.
    struct Watched
    {
        RoadChunk* Chunk;
        // The chunk's position is its centre, so its start edge lies half a length before it.
        float StartZ;
        std::vector<RigidBody*> Bodies;
        std::vector<Vector3> Built;
        bool WasInPlay;
        // Number of physics steps done when the chunk was first seen in play. It stays 0 for
        // chunks in play from the start.
        std::uint64_t InPlayAfterStep = 0;
        // -1 means not counted yet, since 0 awake bodies is a valid count.
        int AwakeAtFirstStep = -1;
        bool Checked = false;
        bool LeftPlay = false;
        bool Deactivated = false;
    };
    const auto awake = [](const Watched& entry)
    {
        return static_cast<int>(std::count_if(entry.Bodies.begin(), entry.Bodies.end(),
                                              [](const RigidBody* body) { return !body->IsSleeping(); }));
    };
    std::vector<Watched> watched;
    for (RoadChunk* chunk : LongRoad::Chunks())
    {
        // The reference is good only until the next emplace_back, which may move the entries, so
        // Built is filled before the loop goes on.
        Watched& entry = watched.emplace_back(Watched{chunk,
                                                      chunk->GetTransform().Position().z - 0.5f * chunk->Length(),
                                                      chunk->GetGameObject().GetComponentsInChildren<RigidBody>(),
                                                      {},
                                                      chunk->InPlay()});
        for (const RigidBody* body : entry.Bodies)
        {
            entry.Built.push_back(body->Position());
        }
    }
    // Until the scene of the next level replaces this road.
    const WeakRef<Ball> ball(road.Rig.Manager().Ball());
    for (int frame = 0; frame < 60 * 60 && !road.Player.Finished(); ++frame)
    {
        road.Rig.Frames(1);
        // The chunks and bodies are held by raw pointer, so the loop has to end before it touches
        // them once their scene is replaced.
        if (!ball)
        {
            break;
        }
        const float ballZ = ball->GetTransform().Position().z;
        for (Watched& entry : watched)
        {
            // Stands before the check for coming into play, so a chunk is counted only after a
            // later step: one first seen in play at step 400 is counted when the counter has
            // passed 400.
            if (entry.WasInPlay && entry.AwakeAtFirstStep < 0 && road.World().StepCount() > entry.InPlayAfterStep)
            {
                entry.AwakeAtFirstStep = awake(entry);
            }
            if (!entry.WasInPlay && entry.Chunk->InPlay())
            {
                entry.InPlayAfterStep = road.World().StepCount();
                EXPECT_GT(entry.StartZ - ballZ, RoadManager::PlayAhead - 1.0f) << "in play beyond the camera's haze";
                entry.WasInPlay = true;
            }
            const float endZ = entry.StartZ + entry.Chunk->Length();
            if (entry.WasInPlay && !entry.LeftPlay && !entry.Chunk->InPlay())
            {
                entry.LeftPlay = true;
                EXPECT_LT(endZ, ballZ - RoadManager::PlayBehind) << "left play behind the ball";
                // Short of far behind, what still moves is pins that have nothing left to report.
                for (const RigidBody* body : entry.Chunk->GetGameObject().GetComponentsInChildren<RigidBody>(true))
                {
                    const Pin* pin = body->GetGameObject().GetComponent<Pin>();
                    // Once the chunk's end lies more than PlayFarBehind behind the ball, it may
                    // leave play whatever still moves in it. Nearer than that, each awake body
                    // that is not kinematic has to be a settled pin.
                    if (endZ > ballZ - RoadManager::PlayFarBehind && !body->IsKinematic() && !body->IsSleeping())
                    {
                        EXPECT_TRUE(pin && pin->Settled()) << body->GetGameObject().Name();
                    }
                }
            }
            if (!entry.Deactivated && !entry.Chunk->GetGameObject().ActiveSelf())
            {
                entry.Deactivated = true;
                EXPECT_TRUE(entry.LeftPlay) << "only a chunk that left play behind the ball";
                // The chunk's object is inactive by now, so inactive children have to be included
                // or no group would be found and the check would pass empty.
                const std::vector<PinGroup*> groups =
                    entry.Chunk->GetGameObject().GetComponentsInChildren<PinGroup>(true);
                EXPECT_TRUE(std::none_of(groups.begin(), groups.end(),
                                         [](const PinGroup* group) { return group->ReportPending(); }))
                    << "its groups have reported";
            }
            // Done once, when the ball is within 5 units of the start edge and so still short of
            // the chunk's pins.
            if (!entry.Checked && entry.WasInPlay && ballZ > entry.StartZ - 5.0f)
            {
                entry.Checked = true;
                for (std::size_t i = 0; i < entry.Bodies.size(); ++i)
                {
                    EXPECT_LT(glm::distance(entry.Bodies[i]->Position(), entry.Built[i]), 0.01f)
                        << "standing where it was built";
                    // Only bodies with a child of this name are checked; the others have no look
                    // to compare.
                    if (const GameObject* fruit = GameSceneRig::FindBelow(entry.Bodies[i]->GetTransform(), "Fruit"))
                    {
                        EXPECT_TRUE(fruit->ActiveSelf()) << "in the level's look";
                    }
                }
            }
        }
    }
    for (std::size_t i = 1; i < watched.size(); ++i)
    {
        EXPECT_TRUE(watched[i].Checked) << "chunk " << i << " was in play when the ball came near";
    }
    // Each middle chunk is laid three times: the later copies come into play during the attempt and start as the
    // first, built with the level, did: as many of their bodies awake in their first step.
    const std::size_t middle = road.MiddleChunks;
    // Index 0 is the start chunk and the last one the finish, so both stay out. With 4 middle
    // chunks the copies begin at 1, 5 and 9, and chunk 10 is compared with 1 + 9 % 4 = 2, the
    // second chunk of the first copy.
    for (std::size_t i = 1 + middle; i + 1 < watched.size(); ++i)
    {
        EXPECT_FALSE(watched[i].AwakeAtFirstStep < 0) << "chunk " << i << " came into play";
        EXPECT_EQ(watched[i].AwakeAtFirstStep, watched[1 + (i - 1) % middle].AwakeAtFirstStep) << "chunk " << i;
    }
    EXPECT_TRUE(watched.front().LeftPlay) << "the start chunk left play behind the ball";
    const auto deactivated =
        std::count_if(watched.begin(), watched.end(), [](const Watched& entry) { return entry.Deactivated; });
    // Two of the three copies are the least that must be deactivated; the last copy may still be
    // near the ball when the run ends.
    EXPECT_GE(deactivated, static_cast<std::ptrdiff_t>(2 * middle)) << "the chunks left behind are deactivated";
}

TEST(RoadManagerPlayTest, AChunkLeftBehindStaysActiveUntilItsGroupsHaveReported)
{
    PlayedRoad road(2, 1);
    ASSERT_TRUE(road.Rig.Content);
    const std::vector<RoadChunk*> chunks = LongRoad::Chunks();
    const auto withGroup = std::find_if(
        chunks.begin(), chunks.end(),
        [](const RoadChunk* chunk) { return chunk->GetGameObject().GetComponentInChildren<PinGroup>() != nullptr; });
    ASSERT_NE(withGroup, chunks.end());
    // Weak, because the next level may replace this road while the loop runs; the loop's condition
    // tests the reference before each use.
    const WeakRef<RoadChunk> chunk(*withGroup);
    PinGroup& group = *chunk->GetGameObject().GetComponentInChildren<PinGroup>();
    const float endZ = chunk->GetTransform().Position().z + 0.5f * chunk->Length();
    const WeakRef<Ball> ball(road.Rig.Manager().Ball());
    bool injected = false;
    int heldFrames = 0;
    for (int frame = 0; frame < 60 * 60 && ball && chunk && chunk->GetGameObject().ActiveSelf(); ++frame)
    {
        // A knock-down just before the chunk leaves play: its report comes a quiet period later.
        if (!injected && ball->GetTransform().Position().z > endZ + RoadManager::PlayBehind - 0.3f)
        {
            ASSERT_TRUE(chunk->InPlay());
            // Takes the first pin that still exists, as the ball's pass may have cost the group
            // some.
            const auto pin = std::find_if(group.Pins().begin(), group.Pins().end(),
                                          [](const WeakRef<Pin>& each) { return bool(each); });
            ASSERT_NE(pin, group.Pins().end());
            // Tells the group directly, without moving the pin, which is enough to make a report
            // due.
            group.OnPinKnockedDown(**pin);
            injected = true;
        }
        road.Rig.Frames(1);
        if (injected && !chunk->InPlay() && group.ReportPending())
        {
            ++heldFrames;
            EXPECT_TRUE(chunk->GetGameObject().ActiveSelf()) << "deactivated with a report to come";
        }
    }
    ASSERT_TRUE(injected);
    // Without such frames the check inside the loop would never have run.
    EXPECT_GT(heldFrames, 0) << "the chunk left play before the report";
    ASSERT_TRUE(chunk);
    EXPECT_FALSE(chunk->GetGameObject().ActiveSelf()) << "deactivated once reported";
    EXPECT_FALSE(group.ReportPending());
}
} // namespace
