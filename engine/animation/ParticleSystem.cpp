#include "engine/animation/ParticleSystem.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float StandardGravity = 9.81f;
// Emission counts due from summed frame times may land a hair below a whole number that is really reached.
constexpr double EmissionTolerance = 1e-4;
} // namespace

void ParticleSystem::Play()
{
    if (_playing)
    {
        return;
    }
    _playing = true;
    _emissionDue = 0.0;
    Emit(BurstCount);
}

void ParticleSystem::Emit(int count)
{
    if (count <= 0)
    {
        return;
    }
    MakeRoom();
    const std::size_t room = static_cast<std::size_t>(std::max(MaxParticles, 0));
    const Vector3 origin = GetTransform().Position();
    const Emission emission = EmissionOfThisCall();
    for (int i = 0; i < count && _particles.size() < room; ++i)
    {
        Particle& particle = _particles.emplace_back();
        particle.Position = origin;
        particle.Velocity = EmissionVelocity(emission);
        particle.Color = EmissionColor(emission);
        particle.Size = StartSize * (1.0f + SizeVariation * (2.0f * NextRandom() - 1.0f));
        particle.Lifetime = StartLifetime;
    }
}

void ParticleSystem::Awake()
{
    _random = static_cast<std::uint32_t>(Random::Range(1, std::numeric_limits<int>::max()));
    MakeRoom();
}

void ParticleSystem::OnCloned(const CloneMap& map)
{
    ComponentOf<ParticleSystem>::OnCloned(map);
    MakeRoom();
}

void ParticleSystem::MakeRoom()
{
    _particles.reserve(static_cast<std::size_t>(std::max(MaxParticles, 0)));
}

void ParticleSystem::OnEnable()
{
    if (PlayOnAwake)
    {
        Play();
    }
}

void ParticleSystem::OnDisable()
{
    _playing = false;
    Clear();
}

void ParticleSystem::LateUpdate()
{
    // Most systems most of the time: a burst long over, or one waiting to be played again.
    if (_particles.empty() && !_playing)
    {
        return;
    }
    const float delta = Time::DeltaTime();
    const Vector3 gravity(0.0f, -StandardGravity * GravityModifier * delta, 0.0f);
    // Expired particles are swapped out with the last one: order does not matter and nothing moves in memory.
    for (std::size_t i = 0; i < _particles.size();)
    {
        Particle& particle = _particles[i];
        particle.Age += delta;
        if (particle.Age >= particle.Lifetime)
        {
            particle = _particles.back();
            _particles.pop_back();
            continue;
        }
        particle.Velocity += gravity;
        particle.Position += particle.Velocity * delta;
        ++i;
    }
    if (!_playing)
    {
        return;
    }
    _emissionDue += static_cast<double>(std::max(RateOverTime, 0.0f)) * delta;
    const double whole = std::floor(_emissionDue + EmissionTolerance);
    _emissionDue -= whole;
    Emit(static_cast<int>(whole));
}

float ParticleSystem::NextRandom()
{
    // xorshift32
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    return static_cast<float>(_random >> 8) / 16777216.0f;
}

ParticleSystem::Emission ParticleSystem::EmissionOfThisCall() const
{
    Emission emission;
    emission.Axis = glm::length(Direction) > 0.0f ? glm::normalize(Direction) : Vector3(0.0f, 1.0f, 0.0f);
    const float spread = glm::radians(std::clamp(SpreadAngle, 0.0f, 180.0f));
    emission.CapDepth = 1.0f - std::cos(spread);
    const Vector3 helper = std::abs(emission.Axis.y) < 0.9f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(1.0f, 0.0f, 0.0f);
    emission.Side = glm::normalize(glm::cross(emission.Axis, helper));
    emission.Across = glm::cross(emission.Axis, emission.Side);
    emission.Rotation = GetTransform().Rotation();
    // The unit axis of the colour cube's greys, about which hues turn.
    const Vector3 grey(1.0f / std::sqrt(3.0f));
    const Vector3 color(StartColor);
    emission.ColorTurnedAcross = glm::cross(grey, color);
    emission.ColorAlongGrey = grey * glm::dot(grey, color);
    return emission;
}

Vector3 ParticleSystem::EmissionVelocity(const Emission& emission)
{
    // Uniform over the cap of directions within the spread: the cosine of the angle from the axis is uniform.
    const float cosTheta = 1.0f - NextRandom() * emission.CapDepth;
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = glm::two_pi<float>() * NextRandom();
    const Vector3 local =
        emission.Axis * cosTheta + (emission.Side * std::cos(phi) + emission.Across * std::sin(phi)) * sinTheta;
    return emission.Rotation * local * StartSpeed;
}

Vector4 ParticleSystem::EmissionColor(const Emission& emission)
{
    if (HueVariation <= 0.0f)
    {
        return StartColor;
    }
    // A turn about the grey axis keeps the colour's lightness and strength while it changes its hue.
    const float angle = glm::two_pi<float>() * HueVariation * (2.0f * NextRandom() - 1.0f);
    const Vector3 color(StartColor);
    const Vector3 turned = color * std::cos(angle) + emission.ColorTurnedAcross * std::sin(angle) +
                           emission.ColorAlongGrey * (1.0f - std::cos(angle));
    return Vector4(glm::clamp(turned, 0.0f, 1.0f), StartColor.w);
}

void ParticleSystem::Describe(FieldSet<ParticleSystem>& fields)
{
    fields.Field("PlayOnAwake", &ParticleSystem::PlayOnAwake);
    fields.Field("RateOverTime", &ParticleSystem::RateOverTime);
    fields.Field("BurstCount", &ParticleSystem::BurstCount);
    fields.Field("StartLifetime", &ParticleSystem::StartLifetime);
    fields.Field("StartSpeed", &ParticleSystem::StartSpeed);
    fields.Field("Direction", &ParticleSystem::Direction);
    fields.Field("SpreadAngle", &ParticleSystem::SpreadAngle);
    fields.Field("StartSize", &ParticleSystem::StartSize);
    fields.Field("StartColor", &ParticleSystem::StartColor);
    fields.Field("HueVariation", &ParticleSystem::HueVariation);
    fields.Field("SizeVariation", &ParticleSystem::SizeVariation);
    fields.Field("GravityModifier", &ParticleSystem::GravityModifier);
    fields.Field("MaxParticles", &ParticleSystem::MaxParticles);
}
