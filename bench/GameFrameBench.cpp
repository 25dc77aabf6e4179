// Cost of whole headless game frames in play against the physics floor. The built-in player plays the shipped levels
// (retries count as attempts); beside the game, in the same run, a bare Bullet world holds a copy of every body and
// collider of the game's world and takes the same steps: before each frame it takes the game bodies' state, after the
// frame it takes the kinematic bodies' new places and steps as often as the game did. Trigger volumes are in the copy's
// broadphase but never reach its narrowphase, so the floor leaves out the exact overlap tests the game's triggers need.
//
// Prints per phase (menu, rolling, pin hits = rolling while a body on the road is awake, meter, final shot, completed
// screen): frames, fixed steps, the mean whole frame and bare step time per frame, their ratio, game seconds per wall
// second of the frames (slow motion counts at its own rate) and the component hook entries the frame loop walked per
// frame. Frames that load a scene are left out. The machine may be busy: read the ratios, not the times.
//
//   GameFrameBench [--content DIR] [--levels N] [--skill S] [--seed K] [--rounds R] [--level L [--stretch M]]
//
// With --level, every attempt plays shipped level L (from 1), its middle chunks laid M times over (default 1): the
// cost of a longer road is the whole run of --level L --stretch 5 against that of --level L.
#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/RecordingAnalyticsBackend.h"
#include "engine/ui/UiPointerSource.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/PlayPhase.h"
#include "game/core/CacheManager.h"
#include "game/core/DebugSettings.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"
#include "game/level/LevelSequence.h"
#include "game/scene/GameComponents.h"
#include "game/scene/GameContent.h"
#include "game/scene/GameScene.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double FrameSeconds = 1.0 / 60.0;
// Below this height a body has left the road.
constexpr float OffRoadY = -1.0f;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// A bare Bullet world that copies the game's: the same shapes (shared, never freed here), masses, inertia, friction,
// damping, sleeping thresholds, continuous collision settings and broadphase filters, added in the same order.
// A trigger volume: paired in the broadphase, never tested in the narrowphase.
class TriggerVolume final : public btCollisionObject
{
public:
    TriggerVolume() { m_checkCollideWith = 1; }

    bool checkCollideWithOverride(const btCollisionObject* /*other*/) const override { return false; }
};

class BareWorld
{
public:
    explicit BareWorld(const btDiscreteDynamicsWorld& source)
        : _dispatcher(&_configuration), _world(&_dispatcher, &_broadphase, &_solver, &_configuration)
    {
        _world.setGravity(source.getGravity());
        _world.setForceUpdateAllAabbs(false);
        const btCollisionObjectArray& objects = source.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
        {
            Copy(*objects[i]);
        }
    }

    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    ~BareWorld()
    {
        for (int i = _world.getNumCollisionObjects() - 1; i >= 0; --i)
        {
            btCollisionObject* object = _world.getCollisionObjectArray()[i];
            _world.removeCollisionObject(object);
            delete object;
        }
    }

    // Whether the source still holds exactly the objects (and shapes) this copy was made of.
    bool Matches(const btDiscreteDynamicsWorld& source) const
    {
        const btCollisionObjectArray& objects = source.getCollisionObjectArray();
        if (static_cast<std::size_t>(objects.size()) != _sources.size())
        {
            return false;
        }
        for (int i = 0; i < objects.size(); ++i)
        {
            const Pair& pair = _sources[static_cast<std::size_t>(i)];
            if (objects[i] != pair.Source || objects[i]->getCollisionShape() != pair.Shape)
            {
                return false;
            }
        }
        return true;
    }

    // Every copy takes its source's pose, motion and activation.
    void TakeState()
    {
        for (const Pair& pair : _sources)
        {
            const btCollisionObject& source = *pair.Source;
            btCollisionObject& copy = *pair.Copy;
            const bool moved = !(copy.getWorldTransform() == source.getWorldTransform());
            if (const btRigidBody* body = btRigidBody::upcast(&source); body && !body->isStaticObject())
            {
                auto& copyBody = static_cast<btRigidBody&>(copy);
                copyBody.setWorldTransform(body->getWorldTransform());
                copyBody.setInterpolationWorldTransform(body->getInterpolationWorldTransform());
                copyBody.setLinearVelocity(body->getLinearVelocity());
                copyBody.setAngularVelocity(body->getAngularVelocity());
                copyBody.setInterpolationLinearVelocity(body->getInterpolationLinearVelocity());
                copyBody.setInterpolationAngularVelocity(body->getInterpolationAngularVelocity());
                copyBody.forceActivationState(body->getActivationState());
                copyBody.setDeactivationTime(body->getDeactivationTime());
            }
            else if (moved)
            {
                copy.setWorldTransform(source.getWorldTransform());
            }
            if (moved)
            {
                _world.updateSingleAabb(&copy);
            }
        }
    }

    // The kinematic bodies' places at the end of the game's frame: where their copies travel in the coming steps.
    void TakeKinematicTargets()
    {
        for (const Pair& pair : _sources)
        {
            if (pair.Source->isKinematicObject())
            {
                pair.Copy->setWorldTransform(pair.Source->getWorldTransform());
            }
        }
    }

    void Step(float seconds) { _world.stepSimulation(seconds, 0, seconds); }

    // A dynamic body awake on the road (pins that fell off it fall for ever and do not count).
    bool AnyDynamicAwake() const
    {
        const auto& bodies = _world.getNonStaticRigidBodies();
        for (int i = 0; i < bodies.size(); ++i)
        {
            if (!bodies[i]->isKinematicObject() && bodies[i]->isActive() &&
                bodies[i]->getWorldTransform().getOrigin().y() >= OffRoadY)
            {
                return true;
            }
        }
        return false;
    }

private:
    struct Pair
    {
        const btCollisionObject* Source;
        const btCollisionShape* Shape;
        btCollisionObject* Copy;
    };

    void Copy(const btCollisionObject& source)
    {
        btCollisionShape* shape = const_cast<btCollisionShape*>(source.getCollisionShape());
        const btBroadphaseProxy& proxy = *source.getBroadphaseHandle();
        btCollisionObject* copy = nullptr;
        if (const btRigidBody* body = btRigidBody::upcast(&source))
        {
            const float mass = body->getInvMass() > 0.0f ? 1.0f / body->getInvMass() : 0.0f;
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, body->getLocalInertia());
            info.m_startWorldTransform = body->getWorldTransform();
            info.m_linearDamping = body->getLinearDamping();
            info.m_angularDamping = body->getAngularDamping();
            info.m_friction = body->getFriction();
            info.m_restitution = body->getRestitution();
            info.m_linearSleepingThreshold = body->getLinearSleepingThreshold();
            info.m_angularSleepingThreshold = body->getAngularSleepingThreshold();
            auto* copyBody = new btRigidBody(info);
            copyBody->setCollisionFlags(body->getCollisionFlags());
            copyBody->setCcdMotionThreshold(body->getCcdMotionThreshold());
            copyBody->setCcdSweptSphereRadius(body->getCcdSweptSphereRadius());
            copyBody->forceActivationState(body->getActivationState());
            _world.addRigidBody(copyBody, proxy.m_collisionFilterGroup, proxy.m_collisionFilterMask);
            copy = copyBody;
        }
        else
        {
            copy = btGhostObject::upcast(&source) ? new TriggerVolume() : new btCollisionObject();
            copy->setCollisionShape(shape);
            copy->setWorldTransform(source.getWorldTransform());
            copy->setFriction(source.getFriction());
            copy->setActivationState(source.getActivationState());
            copy->setCollisionFlags(source.getCollisionFlags());
            _world.addCollisionObject(copy, proxy.m_collisionFilterGroup, proxy.m_collisionFilterMask);
        }
        _sources.push_back({&source, shape, copy});
    }

    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
    std::vector<Pair> _sources;
};

struct Totals
{
    long Frames = 0;
    long Steps = 0;
    double GameSeconds = 0.0;
    double FrameSeconds = 0.0;
    double BareSeconds = 0.0;
    long HooksVisited = 0;

    void Add(const Totals& other)
    {
        HooksVisited += other.HooksVisited;
        Frames += other.Frames;
        Steps += other.Steps;
        GameSeconds += other.GameSeconds;
        FrameSeconds += other.FrameSeconds;
        BareSeconds += other.BareSeconds;
    }
};

struct Options
{
    std::string Content = PINROLL_SOURCE_DIR "/content";
    int Levels = 12;
    float Skill = 1.0f;
    std::uint64_t Seed = 1;
    int Rounds = 3;
    int Level = 0;
    int Stretch = 1;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const char* value = argv[i + 1];
        if (std::strcmp(argv[i], "--content") == 0)
        {
            options.Content = value;
        }
        else if (std::strcmp(argv[i], "--levels") == 0)
        {
            options.Levels = std::atoi(value);
        }
        else if (std::strcmp(argv[i], "--skill") == 0)
        {
            options.Skill = static_cast<float>(std::atof(value));
        }
        else if (std::strcmp(argv[i], "--seed") == 0)
        {
            options.Seed = std::strtoull(value, nullptr, 10);
        }
        else if (std::strcmp(argv[i], "--rounds") == 0)
        {
            options.Rounds = std::atoi(value);
        }
        else if (std::strcmp(argv[i], "--level") == 0)
        {
            options.Level = std::atoi(value);
        }
        else if (std::strcmp(argv[i], "--stretch") == 0)
        {
            options.Stretch = std::atoi(value);
        }
        else
        {
            return false;
        }
    }
    return argc % 2 == 1;
}

// One play of the levels; adds each phase's figures to totals.
bool PlayRound(const Options& options, GameContent& content, std::array<Totals, PlayPhaseCount>& totals)
{
    MemoryStore store;
    Prefs::Use(&store);
    CacheManager::ReloadCoins();
    RecordingAnalyticsBackend backend;
    AnalyticsBackend::Use(&backend);
    Random::Seed(options.Seed);
    AutoPlayer player(options.Skill, options.Levels, options.Seed);
    bool ok = true;
    {
        Engine engine;
        UiPointerSource finger(engine, &player);
        engine.SetPointerSource(&finger);
        engine.LoadScene(GameScene::Definition(content));
        backend.CompleteCheck(AnalyticsDependencyStatus::Available);

        std::unique_ptr<BareWorld> bare;
        const PhysicsWorld* bareSource = nullptr;
        constexpr long FrameLimit = 2'000'000;
        for (long frame = 0; !player.Finished() && frame < FrameLimit; ++frame)
        {
            auto* world = dynamic_cast<PhysicsWorld*>(engine.ActiveScene().Physics());
            if (world && (world != bareSource || !bare->Matches(world->BulletWorld())))
            {
                bare.reset();
                bare = std::make_unique<BareWorld>(world->BulletWorld());
                bareSource = world;
            }
            if (bare)
            {
                bare->TakeState();
            }
            const PlayPhase phase = PlayPhaseNow(bare && bare->AnyDynamicAwake());
            const std::uint64_t stepsBefore = world ? world->StepCount() : 0;
            const float stepSeconds = engine.FixedDeltaTime();
            const double gameBefore = engine.CurrentTime();

            const Clock::time_point start = Clock::now();
            engine.Frame(FrameSeconds);
            const Clock::time_point end = Clock::now();

            // A frame that loaded a scene has a new world (or none), and one in which bodies were rebuilt leaves the
            // copy out of date: neither counts.
            if (!world || engine.ActiveScene().Physics() != world || world->StepCount() < stepsBefore ||
                !bare->Matches(world->BulletWorld()))
            {
                continue;
            }
            const auto steps = static_cast<long>(world->StepCount() - stepsBefore);
            double bareSeconds = 0.0;
            if (steps > 0)
            {
                bare->TakeKinematicTargets();
                const Clock::time_point bareStart = Clock::now();
                for (long i = 0; i < steps; ++i)
                {
                    bare->Step(stepSeconds);
                }
                bareSeconds = Seconds(bareStart, Clock::now());
            }
            Totals& sums = totals[phase];
            ++sums.Frames;
            sums.Steps += steps;
            sums.GameSeconds += engine.CurrentTime() - gameBefore;
            sums.FrameSeconds += Seconds(start, end);
            sums.BareSeconds += bareSeconds;
            sums.HooksVisited += engine.LastFrameWork().HooksVisited;
        }
        ok = player.Finished();
    }
    AnalyticsBackend::Use(nullptr);
    Prefs::Use(nullptr);
    return ok;
}

void PrintRow(const char* name, const Totals& sums)
{
    if (sums.Frames == 0)
    {
        std::printf("%-17s %8s\n", name, "-");
        return;
    }
    const double frames = static_cast<double>(sums.Frames);
    std::printf("%-17s %8ld %8ld %10.2f %10.2f %7.2f %10.0f %8.1f\n", name, sums.Frames, sums.Steps,
                1e6 * sums.FrameSeconds / frames, 1e6 * sums.BareSeconds / frames,
                sums.BareSeconds > 0.0 ? sums.FrameSeconds / sums.BareSeconds : 0.0,
                sums.GameSeconds / sums.FrameSeconds, static_cast<double>(sums.HooksVisited) / frames);
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr,
                     "usage: %s [--content DIR] [--levels N] [--skill S] [--seed K] [--rounds R] [--level L "
                     "[--stretch M]]\n",
                     argv[0]);
        return 2;
    }
    Log::SetQuiet(true);
    Resources::SetRoot(options.Content);
    GameComponents::Register();
    TemplateLibrary templates;
    Result<std::unique_ptr<GameContent>> content = GameContent::Load(templates);
    if (!content)
    {
        std::fprintf(stderr, "%s\n", content.Error().c_str());
        return 1;
    }
    // The one level every attempt builds, through the road builder's debug level.
    LevelSequence played;
    if (options.Level != 0)
    {
        const std::vector<const LevelSequence*>& levels = content.Value()->LevelSequences();
        if (options.Level < 1 || options.Level > static_cast<int>(levels.size()) || options.Stretch < 1)
        {
            std::fprintf(stderr, "--level takes 1 to %zu and --stretch a positive number\n", levels.size());
            return 2;
        }
        const LevelSequence& shipped = *levels[static_cast<std::size_t>(options.Level - 1)];
        played = shipped;
        played.chunks.clear();
        for (int i = 0; i < options.Stretch; ++i)
        {
            played.chunks.insert(played.chunks.end(), shipped.chunks.begin(), shipped.chunks.end());
        }
        content.Value()->DebugSettings().UseDebugLevel = true;
        content.Value()->DebugSettings().DebugLevel = &played;
        DevelopmentBuild::Override(true);
    }
    std::array<Totals, PlayPhaseCount> totals{};
    for (int round = 0; round < options.Rounds; ++round)
    {
        if (!PlayRound(options, *content.Value(), totals))
        {
            std::fprintf(stderr, "the built-in player did not finish its levels\n");
            return 1;
        }
    }
    std::printf("%d rounds of %d attempts, skill %.2f, seed %llu\n", options.Rounds, options.Levels,
                static_cast<double>(options.Skill), static_cast<unsigned long long>(options.Seed));
    std::printf("%-17s %8s %8s %10s %10s %7s %10s %8s\n", "phase", "frames", "steps", "frame us", "bullet us", "ratio",
                "game s/s", "hooks");
    Totals play;
    for (int phase = 0; phase < PlayPhaseCount; ++phase)
    {
        PrintRow(PlayPhaseNames[static_cast<std::size_t>(phase)], totals[static_cast<std::size_t>(phase)]);
        play.Add(totals[static_cast<std::size_t>(phase)]);
    }
    Totals level;
    for (PlayPhase phase : {Rolling, PinHits, Meter, FinalShot})
    {
        level.Add(totals[phase]);
    }
    PrintRow("in play", level);
    PrintRow("whole run", play);
    return 0;
}
