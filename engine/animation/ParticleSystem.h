#pragma once

#include "engine/animation/Particle.h"
#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <span>
#include <vector>

// Emits and moves simple particles while its object is active in the hierarchy: RateOverTime particles per second
// of game time while playing, BurstCount at once when playing starts, each leaving the object's world position along
// Direction (a local axis) within SpreadAngle degrees at StartSpeed, pulled down by GravityModifier times standard
// gravity, and dying after StartLifetime seconds. Each particle's hue turns from StartColor's by a random share of up
// to HueVariation of the colour wheel either way (1: any hue, for confetti), and its size varies by up to
// SizeVariation of StartSize either way. Particles live in world space, so they stay behind a moving
// emitter. Room for MaxParticles is made once; at that count further emission is dropped.
//
// Deactivating the object stops it and clears its particles; with PlayOnAwake it plays again each time the object
// becomes active.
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
    void Clear() { _particles.clear(); }
    // Emits count particles now, playing or not.
    void Emit(int count);
    bool IsPlaying() const { return _playing; }

    // The live particles, for drawing; valid until the next frame's simulation.
    std::span<const Particle> Particles() const { return _particles; }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }

    void Awake() override;
    // A copy made with the scene makes its room then, not when it is first shown in play.
    void OnCloned(const CloneMap& map) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Describe(FieldSet<ParticleSystem>& fields);

private:
    // What every particle of one Emit call shares: the frame of directions around the axis, the depth of the cap of
    // directions within the spread, the object's world rotation, and the parts of a turn of StartColor's hue that do
    // not depend on the angle.
    struct Emission
    {
        Vector3 Axis;
        Vector3 Side;
        Vector3 Across;
        float CapDepth;
        Quaternion Rotation;
        Vector3 ColorTurnedAcross;
        Vector3 ColorAlongGrey;
    };
    void MakeRoom();
    // Uniform in [0, 1) from the system's own generator, so that particles leave the game's random draws alone.
    float NextRandom();
    Emission EmissionOfThisCall() const;
    Vector3 EmissionVelocity(const Emission& emission);
    Vector4 EmissionColor(const Emission& emission);

    std::vector<Particle> _particles;
    double _emissionDue = 0.0;
    bool _playing = false;
    std::uint32_t _random = 1;
};
