#pragma once

#include "engine/animation/Particle.h"
#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

// Emits and moves simple particles while its object is active in the hierarchy: RateOverTime particles per second
// of game time while playing, BurstCount at once when playing starts, each leaving the object's world position along
// Direction (a local axis) within SpreadAngle degrees at StartSpeed, pulled down by GravityModifier times standard
// gravity, and dying after StartLifetime seconds. Each particle's hue turns from StartColor's by a random share of up
// to HueVariation of the colour wheel either way (1: any hue, for confetti), and its size varies by up to
// SizeVariation of StartSize either way. Particles live in world space, so they stay behind a moving
// emitter. Room is made once; at MaxParticles live further emission is dropped.
//
// Deactivating the object stops it and clears its particles; with PlayOnAwake it plays again each time the object
// becomes active. A system with nothing live that is stopped, or plays at a rate of 0 (a burst that is over), leaves
// the frame's LateUpdate walk until Play or Emit: a rate raised meanwhile counts from the next Play or Emit.
class ParticleSystem : public ComponentOf<ParticleSystem>
{
public:
    bool PlayOnAwake = true;
    float RateOverTime = 10.0f;
    int BurstCount = 0;
    float StartLifetime = 1.0f;
    float StartSpeed = 1.0f;
    Vector3 Direction{0.0f, 1.0f, 0.0f};
    float SpreadAngle = 0.0f;
    float StartSize = 0.1f;
    Vector4 StartColor{1.0f, 1.0f, 1.0f, 1.0f};
    float HueVariation = 0.0f;
    float SizeVariation = 0.0f;
    float GravityModifier = 0.0f;
    int MaxParticles = 100;

    // Starts emitting (with the burst); does nothing while already playing.
    void Play();
    // Stops emitting; live particles run out their lifetimes.
    void Stop() { _playing = false; }
    // Removes every live particle.
    void Clear();
    // Emits count particles now, playing or not.
    void Emit(int count);
    bool IsPlaying() const { return _playing; }

    // The live particles, oldest first, for drawing; valid until the next frame's simulation. Their places are worked
    // out here, not every frame.
    std::span<const Particle> Particles() const;
    int ParticleCount() const { return static_cast<int>(_particles.size() - _first); }

    void Awake() override;
    // A copy made with the scene makes its room then, not when it is first shown in play.
    void OnCloned(const CloneMap& map) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Describe(FieldSet<ParticleSystem>& fields);

private:
    // What every particle emitted shares while Direction, SpreadAngle and StartColor stay as they were when it was
    // made: the frame of directions around the axis, the depth of the cap of directions within the spread, and the
    // parts of a turn of StartColor's hue that do not depend on the angle.
    struct Emission
    {
        Vector3 Direction{std::numeric_limits<float>::quiet_NaN()};
        float SpreadAngle = std::numeric_limits<float>::quiet_NaN();
        Vector4 StartColor{std::numeric_limits<float>::quiet_NaN()};
        Vector3 Axis{0.0f};
        Vector3 Side{0.0f};
        Vector3 Across{0.0f};
        float CapDepth = 0.0f;
        Vector3 ColorTurnedAcross{0.0f};
        Vector3 ColorAlongGrey{0.0f};
    };
    void MakeRoom();
    // Brings the system back into the frame's LateUpdate walk if it had left it.
    void Wake();
    // Uniform in [0, 1) from the system's own generator, so that particles leave the game's random draws alone.
    float NextRandom();
    // The emission made again only when a setting it comes from has changed (never equal at first: NaN equals
    // nothing).
    const Emission& CurrentEmission();
    Vector3 EmissionVelocity(const Emission& emission, const Quaternion& rotation);
    Vector4 EmissionColor(const Emission& emission);

    // Where a particle's flight stands from: its place and velocity, the system's clocks then, and when it was born.
    // Gravity pulls by the same amount at each frame's end (the velocity first, then the place by the new velocity),
    // so from that start a particle's velocity and place at a later frame depend only on how the clocks have moved.
    struct Flight
    {
        Vector3 Position;
        Vector3 Velocity;
        double Time;
        double FallTime;
        double Born;
    };
    // The particle's place, velocity and age at the clocks' present readings, into the particle shown.
    void Place(const Flight& flight, Particle& particle) const;
    void RetireExpired();

    // The live particles are those from _first on, in the order they were emitted, each with its flight beside it:
    // while they share one lifetime they expire from the front, so retiring one moves nothing; the dead ones before
    // _first are dropped when the room is needed. Particles of different lifetimes (StartLifetime changed while some
    // live) are retired wherever they are. A frame moves no particle: _clock is the game time the system has run
    // (its frames' deltas summed) and _fallClock the sum of each frame's delta times _clock at its end, which is all a
    // flight needs; Particles() works the places out when they are read after a change.
    mutable std::vector<Particle> _particles;
    std::vector<Flight> _flights;
    std::size_t _first = 0;
    bool _mixedLifetimes = false;
    double _clock = 0.0;
    double _fallClock = 0.0;
    // The gravity the flights were started under; a change starts every flight again from where it stands.
    float _flightGravity = 0.0f;
    mutable bool _placed = true;
    Emission _emission;
    double _emissionDue = 0.0;
    bool _playing = false;
    std::uint32_t _random = 1;
};
