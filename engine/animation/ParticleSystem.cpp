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
    Wake();
    _emissionDue = 0.0;
    Emit(BurstCount);
}

void ParticleSystem::Clear()
{
    _particles.clear();
    _flights.clear();
    _first = 0;
    _mixedLifetimes = false;
    _clock = 0.0;
    _fallClock = 0.0;
    _placed = true;
}

void ParticleSystem::Emit(int count)
{
    const std::size_t room = static_cast<std::size_t>(std::max(MaxParticles, 0));
    const std::size_t live = _particles.size() - _first;
    if (count <= 0 || live >= room)
    {
        return;
    }
    const std::size_t emitted = std::min(static_cast<std::size_t>(count), room - live);
    MakeRoom();
    if (_particles.size() + emitted > _particles.capacity())
    {
        // The dead ones at the front make way; within the room kept, so nothing is allocated.
        const auto dead = static_cast<std::ptrdiff_t>(_first);
        _particles.erase(_particles.begin(), _particles.begin() + dead);
        _flights.erase(_flights.begin(), _flights.begin() + dead);
        _first = 0;
    }
    if (live > 0 && _particles.back().Lifetime != StartLifetime)
    {
        _mixedLifetimes = true;
    }
    if (live == 0)
    {
        _flightGravity = GravityModifier;
    }
    const Vector3 origin = GetTransform().Position();
    const Quaternion rotation = GetTransform().Rotation();
    const Emission& emission = CurrentEmission();
    for (std::size_t i = 0; i < emitted; ++i)
    {
        Particle& particle = _particles.emplace_back();
        particle.Position = origin;
        particle.Velocity = EmissionVelocity(emission, rotation);
        particle.Color = EmissionColor(emission);
        particle.Size = StartSize * (1.0f + SizeVariation * (2.0f * NextRandom() - 1.0f));
        particle.Lifetime = StartLifetime;
        _flights.push_back({particle.Position, particle.Velocity, _clock, _fallClock, _clock});
    }
    Wake();
}

void ParticleSystem::Wake()
{
    if (IsHookIdle(LateUpdateHook))
    {
        SetHookIdle(LateUpdateHook, false);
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
    // Twice the most that live at once: the dead at the front are dropped at most once every MaxParticles emitted.
    _particles.reserve(2 * static_cast<std::size_t>(std::max(MaxParticles, 0)));
    _flights.reserve(_particles.capacity());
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
    if (_first == _particles.size() && (!_playing || RateOverTime <= 0.0f))
    {
        // Nothing to do until Play or Emit, which bring it back into the walk.
        SetHookIdle(LateUpdateHook, true);
        return;
    }
    if (GravityModifier != _flightGravity)
    {
        // The flights so far under the old gravity; the new one pulls from here on.
        for (std::size_t i = _first; i < _particles.size(); ++i)
        {
            Flight& flight = _flights[i];
            Place(flight, _particles[i]);
            flight = {_particles[i].Position, _particles[i].Velocity, _clock, _fallClock, flight.Born};
        }
        _flightGravity = GravityModifier;
    }
    const double delta = Time::DeltaTime();
    _clock += delta;
    _fallClock += _clock * delta;
    _placed = false;
    RetireExpired();
    // A burst alone emits nothing more.
    if (!_playing || RateOverTime <= 0.0f)
    {
        return;
    }
    _emissionDue += static_cast<double>(RateOverTime) * delta;
    const double whole = std::floor(_emissionDue + EmissionTolerance);
    _emissionDue -= whole;
    Emit(static_cast<int>(whole));
}

void ParticleSystem::RetireExpired()
{
    const auto expired = [this](std::size_t i)
    {
        return static_cast<float>(_clock - _flights[i].Born) >= _particles[i].Lifetime;
    };
    if (_mixedLifetimes)
    {
        std::size_t kept = _first;
        for (std::size_t i = _first; i < _particles.size(); ++i)
        {
            if (!expired(i))
            {
                _particles[kept] = _particles[i];
                _flights[kept] = _flights[i];
                ++kept;
            }
        }
        _particles.resize(kept);
        _flights.resize(kept);
    }
    while (_first < _particles.size() && expired(_first))
    {
        ++_first;
    }
    if (_first == _particles.size())
    {
        Clear();
    }
}

std::span<const Particle> ParticleSystem::Particles() const
{
    if (!_placed)
    {
        for (std::size_t i = _first; i < _particles.size(); ++i)
        {
            Place(_flights[i], _particles[i]);
        }
        _placed = true;
    }
    return std::span<const Particle>(_particles).subspan(_first);
}

void ParticleSystem::Place(const Flight& flight, Particle& particle) const
{
    // Over frames of deltas d_k ending at clock readings t_k, the velocity gains g d_k at each and the place moves by
    // the new velocity times d_k: from the start (t_0, its fall clock f_0) to now (t, f), the velocity gains g (t -
    // t_0) and the place v_0 (t - t_0) + g ((f - f_0) - t_0 (t - t_0)).
    const double flown = _clock - flight.Time;
    const double fall = -static_cast<double>(StandardGravity) * static_cast<double>(_flightGravity);
    const double drop = fall * ((_fallClock - flight.FallTime) - flight.Time * flown);
    particle.Velocity = flight.Velocity + Vector3(0.0f, static_cast<float>(fall * flown), 0.0f);
    particle.Position =
        flight.Position + flight.Velocity * static_cast<float>(flown) + Vector3(0.0f, static_cast<float>(drop), 0.0f);
    particle.Age = static_cast<float>(_clock - flight.Born);
}

float ParticleSystem::NextRandom()
{
    // xorshift32
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    return static_cast<float>(_random >> 8) / 16777216.0f;
}

const ParticleSystem::Emission& ParticleSystem::CurrentEmission()
{
    Emission& emission = _emission;
    if (emission.Direction == Direction && emission.SpreadAngle == SpreadAngle && emission.StartColor == StartColor)
    {
        return emission;
    }
    emission.Direction = Direction;
    emission.SpreadAngle = SpreadAngle;
    emission.StartColor = StartColor;
    emission.Axis = glm::length(Direction) > 0.0f ? glm::normalize(Direction) : Vector3(0.0f, 1.0f, 0.0f);
    const float spread = glm::radians(std::clamp(SpreadAngle, 0.0f, 180.0f));
    emission.CapDepth = 1.0f - std::cos(spread);
    const Vector3 helper = std::abs(emission.Axis.y) < 0.9f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(1.0f, 0.0f, 0.0f);
    emission.Side = glm::normalize(glm::cross(emission.Axis, helper));
    emission.Across = glm::cross(emission.Axis, emission.Side);
    // The unit axis of the colour cube's greys, about which hues turn.
    const Vector3 grey(1.0f / std::sqrt(3.0f));
    const Vector3 color(StartColor);
    emission.ColorTurnedAcross = glm::cross(grey, color);
    emission.ColorAlongGrey = grey * glm::dot(grey, color);
    return emission;
}

Vector3 ParticleSystem::EmissionVelocity(const Emission& emission, const Quaternion& rotation)
{
    // Uniform over the cap of directions within the spread: the cosine of the angle from the axis is uniform.
    const float cosTheta = 1.0f - NextRandom() * emission.CapDepth;
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = glm::two_pi<float>() * NextRandom();
    const Vector3 local =
        emission.Axis * cosTheta + (emission.Side * std::cos(phi) + emission.Across * std::sin(phi)) * sinTheta;
    return rotation * local * StartSpeed;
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
