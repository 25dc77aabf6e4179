/*
 * Builds a small scene around one particle emitter, steps the engine by a fixed frame length and
 * compares the live particles with counts and ages worked out by hand. The helper scene owns the
 * engine; its set-up callback fills in the emitter's public settings while the scene loads, so a
 * burst is already out when the constructor returns. Tests then run frames, or call Emit, Play,
 * Stop and Clear, and read the particles back. Later tests check when the emitter leaves the late
 * update walk, how directions, hue and size vary, and that steady play allocates no memory.
 */
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

namespace
{
// A scene with one particle system on the object "Emitter", set up before it wakes.
class ParticleScene
{
public:
    // The active flag is set before the component is added, so an emitter built inactive has not
    // played when the constructor returns. The callback is used only during the load, so lambdas
    // that capture a test's locals by reference are fine here.
    explicit ParticleScene(const std::function<void(ParticleSystem&)>& setUp, bool active = true)
    {
        _engine.LoadScene(
            [&](Scene& scene)
            {
                GameObject& emitter = scene.CreateObject("Emitter");
                emitter.SetActive(active);
                setUp(emitter.AddComponent<ParticleSystem>());
            });
    }

    // Looked up afresh on each call and dereferenced without a check. Passing true lets the search
    // find the emitter on an inactive object too, which the activation test depends on.
    ParticleSystem& System() { return *_engine.ActiveScene().FindFirst<ParticleSystem>(true); }
    GameObject& Emitter() { return System().GetGameObject(); }
    void Run(int frames, double seconds) { _engine.RunFrames(frames, seconds); }

private:
    Engine _engine;
};

TEST(ParticleSystem, EmitsAtItsRateWhilePlaying)
{
    // Expected is rate times total time, rounded down and then held to MaxParticles: 7 per second
    // over 5 frames of 0.1 s makes 3.5, so 3 are live.
    struct Row
    {
        float Rate;
        double FrameSeconds;
        int Frames;
        int Expected;
    };
    // rate per second, frame length, frames, live particles (the lifetime outlasts the run)
    const Row rows[] = {{10.0f, 1.0 / 60.0, 60, 10}, {30.0f, 1.0 / 60.0, 60, 30}, {25.0f, 0.02, 100, 50},
                        {7.0f, 0.1, 5, 3},           {60.0f, 1.0 / 60.0, 1, 1},   {0.0f, 0.1, 10, 0},
                        {1000.0f, 0.1, 10, 64}};
    for (const Row& row : rows)
    {
        ParticleScene scene(
            [&](ParticleSystem& system)
            {
                system.RateOverTime = row.Rate;
                system.StartLifetime = 100.0f;
                // Only the last row reaches this cap: 1000 per second for one second would be 1000
                // particles, and 64 are kept.
                system.MaxParticles = 64;
            });
        scene.Run(row.Frames, row.FrameSeconds);
        EXPECT_EQ(scene.System().ParticleCount(), row.Expected) << row.Rate << " per second";
    }
}

TEST(ParticleSystem, EmitsNothingWhileItsObjectIsInactive)
{
    ParticleScene scene(
        [](ParticleSystem& system)
        {
            system.RateOverTime = 20.0f;
            system.BurstCount = 5;
            system.StartLifetime = 100.0f;
        },
        false);
    // Three seconds at 20 per second would owe 60 particles. None may appear now, nor be made up
    // later when the object wakes.
    scene.Run(30, 0.1);
    EXPECT_EQ(scene.System().ParticleCount(), 0);

    scene.Emitter().SetActive(true);
    // Read before another frame runs, so the burst has to come from the activation itself.
    EXPECT_EQ(scene.System().ParticleCount(), 5) << "the burst comes with activation";
    scene.Run(10, 0.1);
    // One second at 20 per second adds 20 to the burst of 5.
    EXPECT_EQ(scene.System().ParticleCount(), 25);

    scene.Emitter().SetActive(false);
    EXPECT_EQ(scene.System().ParticleCount(), 0) << "deactivation clears";
    scene.Run(10, 0.1);
    EXPECT_EQ(scene.System().ParticleCount(), 0);

    scene.Emitter().SetActive(true);
    // Exactly the burst again: neither the particles from before nor the second spent inactive add
    // to it.
    EXPECT_EQ(scene.System().ParticleCount(), 5) << "plays again on activation";
}

TEST(ParticleSystem, ParticlesMoveAndExpireAfterTheirLifetime)
{
    ParticleScene scene(
        [](ParticleSystem& system)
        {
            system.RateOverTime = 0.0f;
            system.BurstCount = 20;
            system.StartLifetime = 0.5f;
            system.StartSpeed = 2.0f;
            system.StartSize = 0.3f;
            system.StartColor = Vector4(1.0f, 0.5f, 0.0f, 1.0f);
            system.Direction = Vector3(0.0f, 0.0f, 1.0f);
        });
    // The burst left during the load, so this move comes too late to shift it; the x check below
    // relies on that.
    scene.Emitter().GetTransform().SetPosition(Vector3(1.0f, 0.0f, 0.0f));
    // Three steps of 0.125 s give an age of 0.375 s, and at speed 2 a distance of 0.75 along z. An
    // eighth is exact in binary, so the fourth step lands on the lifetime of 0.5 without rounding.
    scene.Run(3, 0.125);
    ASSERT_EQ(scene.System().ParticleCount(), 20);
    for (const Particle& particle : scene.System().Particles())
    {
        EXPECT_NEAR(particle.Age, 0.375f, 1e-5f);
        EXPECT_NEAR(particle.Position.z, 0.75f, 1e-5f);
        EXPECT_FLOAT_EQ(particle.Size, 0.3f);
        EXPECT_EQ(particle.Color, Vector4(1.0f, 0.5f, 0.0f, 1.0f));
    }
    // Emitted at the origin before the move: particles live in world space.
    EXPECT_FLOAT_EQ(scene.System().Particles()[0].Position.x, 0.0f);

    scene.Run(1, 0.125);
    EXPECT_EQ(scene.System().ParticleCount(), 0) << "gone when their age reaches the lifetime";
}

// Changes StartLifetime between calls to Emit, so that particles with different lifetimes are live
// together. Each particle keeps the lifetime it was emitted with, and removing some from the
// middle or the end must leave the others in order of age.
TEST(ParticleSystem, EachParticleExpiresAtItsOwnLifetimeOldestFirst)
{
    ParticleScene scene(
        [](ParticleSystem& system)
        {
            system.RateOverTime = 0.0f;
            system.StartLifetime = 1.0f;
            // Room for the fullest moment, when 3, 4 and 2 particles are live together, so the cap
            // never affects the counts.
            system.MaxParticles = 10;
        });
    ParticleSystem& system = scene.System();
    system.Emit(3);
    scene.Run(2, 0.125);
    // Shorter lives after longer ones: the later particles go first.
    system.StartLifetime = 0.3f;
    system.Emit(3);
    scene.Run(2, 0.125);
    ASSERT_EQ(system.ParticleCount(), 6);
    EXPECT_NEAR(system.Particles()[0].Age, 0.5f, 1e-6f) << "oldest first";
    EXPECT_NEAR(system.Particles()[5].Age, 0.25f, 1e-6f);
    // The second group reaches 0.375 s, past its 0.3 s, while the first is at 0.625 s of its 1 s.
    // The survivors are thus the older three, which the lifetime check confirms.
    scene.Run(1, 0.125);
    ASSERT_EQ(system.ParticleCount(), 3);
    for (const Particle& particle : system.Particles())
    {
        EXPECT_EQ(particle.Lifetime, 1.0f);
    }
    // Longer lives again after the short ones, while those are still live.
    system.StartLifetime = 1.0f;
    system.Emit(4);
    system.StartLifetime = 0.2f;
    // These two are the newest and die first, so the removal here is at the end of the list while
    // older particles stay.
    system.Emit(2);
    scene.Run(2, 0.125);
    ASSERT_EQ(system.ParticleCount(), 7) << "the first three at 0.875 s and the four at 0.25 s; the last two gone";
    scene.Run(1, 0.125);
    ASSERT_EQ(system.ParticleCount(), 4) << "at 1 s the first three are gone";
    EXPECT_NEAR(system.Particles()[0].Age, 0.375f, 1e-6f);
}

TEST(ParticleSystem, AContinuousEmitterKeepsItsParticlesInEmissionOrder)
{
    ParticleScene scene(
        [](ParticleSystem& system)
        {
            system.RateOverTime = 20.0f;
            // Lies between nine frames (0.45 s) and ten (0.5 s), so rounding in the summed age
            // cannot change the frame in which a particle expires. One particle leaves per frame,
            // which keeps ten live.
            system.StartLifetime = 0.48f;
            // Barely more than the ten live at once, so the 209 particles emitted in this test
            // have to reuse the same few places.
            system.MaxParticles = 12;
            system.StartSpeed = 0.0f;
        });
    // Nine frames leave nine particles; the first pass of the loop adds the tenth, and from then
    // on one comes as one goes.
    scene.Run(9, 0.05);
    // Long enough that the room is reused many times over.
    for (int frame = 0; frame < 200; ++frame)
    {
        scene.Run(1, 0.05);
        const std::span<const Particle> particles = scene.System().Particles();
        ASSERT_EQ(particles.size(), 10u) << frame;
        for (std::size_t i = 0; i < particles.size(); ++i)
        {
            // Emitted at the end of each frame: the oldest has lived nine frames.
            ASSERT_NEAR(particles[i].Age, 0.05f * static_cast<float>(9 - i), 1e-4f) << frame;
        }
    }
}

TEST(ParticleSystem, StopPlayClearAndEmit)
{
    ParticleScene scene(
        [](ParticleSystem& system)
        {
            system.RateOverTime = 10.0f;
            system.BurstCount = 2;
            system.StartLifetime = 1.0f;
        });
    ParticleSystem& system = scene.System();
    scene.Run(5, 0.1);
    // Five from half a second at 10 per second, and the burst of two.
    EXPECT_EQ(system.ParticleCount(), 7);

    system.Stop();
    EXPECT_FALSE(system.IsPlaying());
    // After one second in all the burst has reached its lifetime, while the five emitted at 0.1 to
    // 0.5 s are 0.9 to 0.5 s old.
    scene.Run(5, 0.1);
    EXPECT_EQ(system.ParticleCount(), 5) << "no new ones; the burst has expired";
    // At 1.6 s the youngest, emitted at 0.5 s, is 1.1 s old, so stopping has let every particle
    // live out its time.
    scene.Run(6, 0.1);
    EXPECT_EQ(system.ParticleCount(), 0);

    system.Emit(3);
    EXPECT_EQ(system.ParticleCount(), 3) << "Emit works while stopped";
    system.Play();
    EXPECT_EQ(system.ParticleCount(), 5) << "Play brings the burst";
    system.Play();
    EXPECT_EQ(system.ParticleCount(), 5) << "Play while playing does nothing";
    system.Clear();
    EXPECT_EQ(system.ParticleCount(), 0);
    // Clear removes the particles without stopping the emitter, unlike Stop, which ends emission
    // and leaves the particles.
    EXPECT_TRUE(system.IsPlaying());
}

// An emitter with no work goes idle in the late update hook, so the engine stops calling it there.
// Emit and Play must bring it back, or new particles would never move, age or expire.
TEST(ParticleSystem, ASystemWithNothingLiveOrDueLeavesTheFrameUntilPlayOrEmit)
{
    ParticleScene scene(
        [](ParticleSystem& system)
        {
            system.RateOverTime = 0.0f;
            system.BurstCount = 0;
            system.StartLifetime = 0.5f;
            system.StartSpeed = 2.0f;
        });
    ParticleSystem& system = scene.System();
    scene.Run(3, 0.1);
    EXPECT_TRUE(system.IsHookIdle(Component::LateUpdateHook)) << "playing at a rate of 0 with nothing live";
    // RateOverTime is a plain field, so the idle emitter does not notice the new value by itself.
    // The Emit on the next line wakes it, and two frames at one particle each then make three in
    // all.
    system.RateOverTime = 10.0f;
    system.Emit(1);
    scene.Run(2, 0.1);
    EXPECT_EQ(system.ParticleCount(), 3) << "the raised rate counts from the Emit";

    system.Stop();
    // 0.6 s outlasts the 0.5 s lifetime even of the particles emitted just before the stop.
    scene.Run(6, 0.1);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_TRUE(system.IsHookIdle(Component::LateUpdateHook));

    // Emitted while out of the walk: the particles fly and expire as any others do.
    system.Emit(2);
    EXPECT_FALSE(system.IsHookIdle(Component::LateUpdateHook));
    scene.Run(2, 0.1);
    ASSERT_EQ(system.ParticleCount(), 2);
    for (const Particle& particle : system.Particles())
    {
        EXPECT_NEAR(particle.Age, 0.2f, 1e-5f);
        // The emitter sits at the origin, so the length is the distance flown, 2 times 0.2 s,
        // whichever way the particle went.
        EXPECT_NEAR(glm::length(particle.Position), 0.4f, 1e-5f);
    }
    scene.Run(4, 0.1);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_TRUE(system.IsHookIdle(Component::LateUpdateHook));

    // Played again, it emits at its rate from the next frame.
    system.Play();
    scene.Run(3, 0.1);
    // One per frame at the rate of 10 set earlier; the time spent stopped adds nothing.
    EXPECT_EQ(system.ParticleCount(), 3);
    EXPECT_FALSE(system.IsHookIdle(Component::LateUpdateHook));
}

TEST(ParticleSystem, DirectionsStayWithinTheSpreadOfTheWorldAxis)
{
    ParticleScene scene(
        [](ParticleSystem& system)
        {
            system.RateOverTime = 0.0f;
            system.BurstCount = 200;
            system.MaxParticles = 200;
            system.StartSpeed = 3.0f;
            system.SpreadAngle = 30.0f;
        });
    // Local up turned to world forward: a quarter turn about x.
    scene.Emitter().GetTransform().SetRotation(Quaternion(Vector3(glm::radians(90.0f), 0.0f, 0.0f)));
    // The burst from the load used the unturned axis and already fills all 200 places. It has to
    // go before Emit can give particles that follow the rotation.
    scene.System().Clear();
    scene.System().Emit(200);
    const Vector3 axis = scene.Emitter().GetTransform().Up();
    ASSERT_NEAR(axis.z, 1.0f, 1e-5f);
    float widest = 0.0f;
    for (const Particle& particle : scene.System().Particles())
    {
        EXPECT_NEAR(glm::length(particle.Velocity), 3.0f, 1e-4f);
        // Rounding can push the dot product of two unit vectors just above 1, where acos returns
        // NaN; the min prevents that.
        const float angle = glm::degrees(std::acos(std::min(1.0f, glm::dot(glm::normalize(particle.Velocity), axis))));
        EXPECT_LE(angle, 30.0f + 1e-3f);
        widest = std::max(widest, angle);
    }
    EXPECT_GT(widest, 20.0f) << "the spread is used, not just the axis";
}

TEST(ParticleSystem, HueAndSizeVaryWithinTheirRange)
{
    struct Row
    {
        float HueVariation;
        float SizeVariation;
        // The widest turn of hue expected to be reached, in degrees either way.
        float WidestTurn;
    };
    const Row rows[] = {{0.0f, 0.0f, 0.0f}, {0.08f, 0.3f, 0.08f * 360.0f}, {1.0f, 0.4f, 180.0f}};
    // A colour well inside the cube, so that no turn of its hue is clipped.
    const Vector3 start(0.6f, 0.4f, 0.3f);
    const Vector3 grey = glm::normalize(Vector3(1.0f));
    // The part of the start colour at right angles to the grey axis. A hue turn rotates this part,
    // so the angle between it and a particle's own is the turn to measure.
    const Vector3 startOffGrey = start - grey * glm::dot(grey, start);
    for (const Row& row : rows)
    {
        ParticleScene scene(
            [&](ParticleSystem& system)
            {
                system.RateOverTime = 0.0f;
                system.BurstCount = 300;
                system.MaxParticles = 300;
                system.StartColor = Vector4(start, 0.5f);
                system.StartSize = 0.2f;
                system.HueVariation = row.HueVariation;
                system.SizeVariation = row.SizeVariation;
            });
        float widestTurn = 0.0f;
        // Starts above the largest size possible here, 0.28, so the first particle always replaces
        // it.
        float smallest = 1.0f;
        float largest = 0.0f;
        for (const Particle& particle : scene.System().Particles())
        {
            const Vector3 color(particle.Color);
            EXPECT_FLOAT_EQ(particle.Color.w, 0.5f);
            // A turn about the grey axis keeps the colour's grey part and its distance from the axis.
            EXPECT_NEAR(glm::dot(grey, color), glm::dot(grey, start), 1e-5f) << row.HueVariation;
            const Vector3 offGrey = color - grey * glm::dot(grey, color);
            EXPECT_NEAR(glm::length(offGrey), glm::length(startOffGrey), 1e-5f) << row.HueVariation;
            // Dividing by the squared start length gives a cosine only because both vectors have
            // the same length, as checked just above.
            const float cosine = glm::dot(offGrey, startOffGrey) / glm::dot(startOffGrey, startOffGrey);
            widestTurn = std::max(widestTurn, glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f))));
            smallest = std::min(smallest, particle.Size);
            largest = std::max(largest, particle.Size);
        }
        // The tenth of a degree is needed near zero, where acos turns a tiny rounding error in the
        // cosine into a few hundredths of a degree.
        EXPECT_LE(widestTurn, row.WidestTurn + 0.1f) << row.HueVariation;
        EXPECT_GE(widestTurn, row.WidestTurn * 0.9f) << row.HueVariation;
        EXPECT_GE(smallest, 0.2f * (1.0f - row.SizeVariation) - 1e-6f) << row.SizeVariation;
        EXPECT_LE(largest, 0.2f * (1.0f + row.SizeVariation) + 1e-6f) << row.SizeVariation;
        // Asks for nine tenths of the full range: a variation of 0.3 allows 0.14 to 0.26, a span
        // of 0.12, and at least 0.108 must be seen.
        EXPECT_GE(largest - smallest, 0.2f * row.SizeVariation * 1.8f) << row.SizeVariation;
        if (row.HueVariation == 0.0f)
        {
            // With no variation the colour must come through exactly, with no rounding from a turn
            // by zero.
            EXPECT_EQ(scene.System().Particles()[0].Color, Vector4(start, 0.5f));
        }
    }
}

TEST(ParticleSystem, GravityPullsParticlesDown)
{
    ParticleScene scene(
        [](ParticleSystem& system)
        {
            system.RateOverTime = 0.0f;
            system.BurstCount = 1;
            system.StartSpeed = 0.0f;
            system.GravityModifier = 2.0f;
        });
    scene.Run(4, 0.125);
    // Twice 9.81 over four steps of 0.125 s gives -9.81. The position is checked only for its
    // sign, since its exact value depends on how each step is integrated.
    EXPECT_NEAR(scene.System().Particles()[0].Velocity.y, -2.0f * 9.81f * 0.5f, 1e-4f);
    EXPECT_LT(scene.System().Particles()[0].Position.y, 0.0f);
}

TEST(ParticleSystem, SteadySimulationAllocatesNothing)
{
    ParticleScene scene(
        [](ParticleSystem& system)
        {
            system.RateOverTime = 120.0f;
            system.StartLifetime = 0.5f;
            system.MaxParticles = 100;
            system.SpreadAngle = 45.0f;
        });
    // A second of play reaches the steady 60 live particles, so anything allocated while starting
    // up falls outside the count.
    scene.Run(60, 1.0 / 60.0);
    const long before = AllocationCount::Now();
    for (int i = 0; i < 10; ++i)
    {
        scene.System().Stop();
        scene.Run(10, 1.0 / 60.0);
        scene.System().Play();
        // 50 frames are about 0.83 s, longer than the 0.5 s lifetime, so each round refills what
        // the 10 stopped frames let expire and ends at 60 again.
        scene.Run(50, 1.0 / 60.0);
    }
    EXPECT_EQ(AllocationCount::Now() - before, 0);
    EXPECT_EQ(scene.System().ParticleCount(), 60) << "120 per second living half a second";
}

TEST(ParticleSystem, ACopyShownForTheFirstTimeInPlayAllocatesNothing)
{
    // A scene's rig is a template copy whose effects wait hidden until play shows them.
    Template rig("Rig");
    GameObject& effect = rig.Root().GetScene().CreateObject("Effect", &rig.Root().GetTransform());
    // Hidden before the component is added, so the source never plays and its copy also starts
    // hidden.
    effect.SetActive(false);
    ParticleSystem& source = effect.AddComponent<ParticleSystem>();
    source.BurstCount = 30;
    source.MaxParticles = 200;
    source.RateOverTime = 120.0f;
    source.StartLifetime = 5.0f;
    Engine engine;
    engine.LoadScene([&rig](Scene& scene) { scene.Clone(rig.Root(), nullptr); });
    // These frames take the engine's own first-time work out of the measurement while the copy
    // stays hidden. Its first activation is left inside the measured part on purpose.
    engine.RunFrames(10, 1.0 / 60.0);
    ParticleSystem& copy = *engine.ActiveScene().FindFirst<ParticleSystem>(true);
    const long before = AllocationCount::Now();
    copy.GetGameObject().SetActive(true);
    engine.RunFrames(60, 1.0 / 60.0);
    EXPECT_EQ(AllocationCount::Now() - before, 0);
    // 30 from the burst and 120 from the rate, below the cap of 200 and far younger than the 5 s
    // lifetime.
    EXPECT_EQ(copy.ParticleCount(), 150) << "the burst and a second at 120 a second, all alive";
}
} // namespace
