#include "game/autoplay/RoadReader.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/gameplay/Ball.h"
#include "game/gameplay/BallTarget.h"
#include "game/gameplay/Patrol.h"
#include "game/gameplay/Pin.h"
#include "game/gameplay/PinGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
// A group stays the target until the ball is this far past its aim point, well beyond its front pins.
constexpr float PassedBeyondAim = 1.0f;
// How far in front of its nearest pin a group without a perfect spot is aimed at.
constexpr float AimBeforePins = 0.5f;
// Candidate positions sit this far outside a blocked interval, so that they count as clear.
constexpr float EdgeStep = 1e-3f;
// Moving sideways is dearer than missing the aim: the ball should not cut across a hazard to reach the far side.
constexpr float MoveCost = 2.0f;
// Moments at which a moving hazard's place is foreseen while the ball passes it, beyond the first.
constexpr int PassSamples = 4;

// Whether a Patrol carries the object: one on it or on an ancestor below the road root.
bool IsPatrolled(const GameObject& object, const GameObject& roadRoot)
{
    for (const Transform* walk = &object.GetTransform(); walk && walk != &roadRoot.GetTransform();
         walk = walk->Parent())
    {
        if (walk->GetGameObject().GetComponent<Patrol>())
        {
            return true;
        }
    }
    return false;
}
} // namespace

// The world-space box around a box collider, its object's rotation and scale included.
Bounds RoadReader::WorldBox(const BoxCollider& volume)
{
    const Matrix4 world = volume.GetTransform().LocalToWorldMatrix();
    const Vector3 half = volume.Size() * 0.5f;
    Bounds box{Vector3(std::numeric_limits<float>::max()), Vector3(std::numeric_limits<float>::lowest())};
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3 local = volume.Center() + Vector3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                                        corner & 4 ? half.z : -half.z);
        const Vector3 point = Vector3(world * Vector4(local, 1.0f));
        box.Min = glm::min(box.Min, point);
        box.Max = glm::max(box.Max, point);
    }
    return box;
}

RoadReader::RoadReader()
{
    _targets.reserve(TargetsReserve);
    _groups.reserve(TargetsReserve);
    _fixed.reserve(HazardsReserve);
    _moving.reserve(HazardsReserve);
    _blocked.reserve(HazardsReserve);
    _ahead.reserve(HazardsReserve);
    _volumes.reserve(VolumesReserve);
}

void RoadReader::Read(const GameObject& roadRoot, const std::function<float()>& aimError)
{
    _targets.clear();
    _groups.clear();
    roadRoot.GetComponentsInChildren(_groups);
    for (const PinGroup* group : _groups)
    {
        const float error = aimError();
        if (const BallTarget* spot = group->GetGameObject().GetComponentInChildren<BallTarget>())
        {
            const Vector3 aim = spot->GetTransform().Position();
            _targets.push_back({aim.x + error, aim.z});
            continue;
        }
        float sumX = 0.0f;
        float nearestZ = std::numeric_limits<float>::max();
        int count = 0;
        for (const WeakRef<Pin>& pin : group->Pins())
        {
            if (pin)
            {
                const Vector3 position = pin->GetTransform().Position();
                sumX += position.x;
                nearestZ = std::min(nearestZ, position.z);
                ++count;
            }
        }
        if (count > 0)
        {
            _targets.push_back({sumX / static_cast<float>(count) + error, nearestZ - AimBeforePins});
        }
    }
    std::sort(_targets.begin(), _targets.end(), [](const Target& a, const Target& b) { return a.AimZ < b.AimZ; });
    _nextTarget = 0;
    _fixed.clear();
    _moving.clear();
    _volumes.clear();
    roadRoot.GetComponentsInChildren(_volumes);
    std::uint32_t order = 0;
    for (BoxCollider* volume : _volumes)
    {
        if (!Ball::IsHazard(*volume))
        {
            continue;
        }
        const GameObject& object = volume->GetGameObject();
        Hazard hazard{WeakRef<BoxCollider>(volume), order++, object.CompareTag(Ball::HoleTag)};
        if (IsPatrolled(object, roadRoot))
        {
            _moving.push_back(hazard);
            continue;
        }
        hazard.Last = WorldBox(*volume);
        _fixed.push_back(hazard);
    }
    std::sort(_fixed.begin(), _fixed.end(),
              [](const Hazard& a, const Hazard& b)
              { return a.Last.Min.z < b.Last.Min.z || (a.Last.Min.z == b.Last.Min.z && a.Order < b.Order); });
    _fixedFrom = 0;
    _fixedBallZ = std::numeric_limits<float>::lowest();
    _blocked.reserve(_fixed.size() + _moving.size());
    _ahead.reserve(_fixed.size() + _moving.size());
}

float RoadReader::SteerX(const Vector3& ball, float ballRadius, float speedZ, float limit, const Sight& sight,
                         double time)
{
    // Targets are sorted by aim, so those the ball is past are the first ones.
    while (_nextTarget > 0 && _targets[_nextTarget - 1].AimZ + PassedBeyondAim > ball.z)
    {
        --_nextTarget;
    }
    while (_nextTarget < _targets.size() && _targets[_nextTarget].AimZ + PassedBeyondAim <= ball.z)
    {
        ++_nextTarget;
    }
    float wanted = 0.0f;
    // Seconds until the ball is past its target, when there is one; hazards met later than that can wait.
    std::optional<float> targetPassed;
    if (_nextTarget < _targets.size())
    {
        const Target& target = _targets[_nextTarget];
        wanted = target.AimX;
        targetPassed = speedZ > 0.0f ? (target.AimZ + PassedBeyondAim - ball.z) / speedZ : 0.0f;
    }
    wanted = std::clamp(wanted, -limit, limit);

    Observe(time);
    const float reach = ball.z + std::max(speedZ, 0.0f) * sight.HazardSeconds;
    _ahead.clear();
    // The fixed hazards the ball has passed stay passed while it goes on forward.
    if (ball.z < _fixedBallZ || ballRadius != _fixedBallRadius)
    {
        _fixedFrom = 0;
    }
    _fixedBallZ = ball.z;
    _fixedBallRadius = ballRadius;
    while (_fixedFrom < _fixed.size() && _fixed[_fixedFrom].Last.Max.z + ballRadius < ball.z)
    {
        ++_fixedFrom;
    }
    for (std::size_t i = _fixedFrom; i < _fixed.size() && _fixed[i].Last.Min.z - ballRadius <= reach; ++i)
    {
        Notice(_fixed[i], ball, ballRadius, speedZ, reach, sight);
    }
    for (const Hazard& hazard : _moving)
    {
        if (hazard.Seen)
        {
            Notice(hazard, ball, ballRadius, speedZ, reach, sight);
        }
    }
    std::sort(_ahead.begin(), _ahead.end(),
              [](const Noticed& a, const Noticed& b)
              { return a.BeginZ < b.BeginZ || (a.BeginZ == b.BeginZ && a.Order < b.Order); });

    // The nearest hazards first: one further ahead that would leave no way through waits until the nearer ones are
    // behind.
    _blocked.clear();
    std::optional<float> steer = NearestReachable(wanted, ball.x, limit, sight.LateralSpeed);
    for (const Noticed& noticed : _ahead)
    {
        const Interval& interval = noticed.Blocked;
        // A hazard the ball still has time to dodge once it is past its target does not move the aim. The dodge
        // then gets half the time the sideways speed alone would need, as the steering eases in.
        const float inside = wanted > interval.Min && wanted < interval.Max
                                 ? std::min(wanted - interval.Min, interval.Max - wanted)
                                 : 0.0f;
        if (targetPassed && interval.Arrival > *targetPassed &&
            inside <= 0.5f * (interval.Arrival - *targetPassed) * sight.LateralSpeed)
        {
            continue;
        }
        _blocked.push_back(interval);
        const std::optional<float> next = NearestReachable(wanted, ball.x, limit, sight.LateralSpeed);
        if (!next)
        {
            _blocked.pop_back();
            break;
        }
        steer = next;
    }
    return steer.value_or(wanted);
}

void RoadReader::Notice(const Hazard& hazard, const Vector3& ball, float ballRadius, float speedZ, float reach,
                        const Sight& sight)
{
    if (!hazard.Volume || !hazard.Volume->GetGameObject().ActiveInHierarchy())
    {
        return;
    }
    const Bounds& box = hazard.Last;
    if (box.Max.z + ballRadius < ball.z || box.Min.z - ballRadius > reach)
    {
        return;
    }
    // Blocked is every x the hazard takes while the ball passes it, sampled over that time.
    const float arrival = speedZ > 0.0f ? std::max(0.0f, (box.Min.z - ballRadius - ball.z) / speedZ) : 0.0f;
    const float departure = speedZ > 0.0f ? std::max(arrival, (box.Max.z + ballRadius - ball.z) / speedZ) : arrival;
    const float halfWidth = 0.5f * box.Size().x;
    const float spread = (hazard.CentreOnly ? 0.0f : ballRadius) + sight.Clearance;
    Interval blocked{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(), arrival};
    for (int sample = 0; sample <= PassSamples; ++sample)
    {
        const float centre = PredictCentreX(hazard, arrival + (departure - arrival) * static_cast<float>(sample) /
                                                                  static_cast<float>(PassSamples));
        blocked.Min = std::min(blocked.Min, centre - halfWidth - spread);
        blocked.Max = std::max(blocked.Max, centre + halfWidth + spread);
    }
    _ahead.push_back({box.Min.z, hazard.Order, blocked});
}

void RoadReader::Observe(double time)
{
    for (Hazard& hazard : _moving)
    {
        const BoxCollider* volume = hazard.Volume.Get();
        if (!volume || !volume->GetGameObject().ActiveInHierarchy() || (hazard.Seen && time <= hazard.LastTime))
        {
            continue;
        }
        const std::uint64_t stamp = volume->GetTransform().WorldChangeStamp();
        if (hazard.Seen && stamp == hazard.LastStamp)
        {
            hazard.LastTime = time;
            continue;
        }
        const Bounds box = WorldBox(*volume);
        const float centreX = box.Center().x;
        if (hazard.Seen)
        {
            const float previousX = hazard.Last.Center().x;
            const float velocityX = (centreX - previousX) / static_cast<float>(time - hazard.LastTime);
            // A change of direction marks the end of the sweep on that side.
            if (velocityX < 0.0f && hazard.VelocityX > 0.0f)
            {
                hazard.HighX = previousX;
                hazard.HighKnown = true;
            }
            else if (velocityX > 0.0f && hazard.VelocityX < 0.0f)
            {
                hazard.LowX = previousX;
                hazard.LowKnown = true;
            }
            if (velocityX != 0.0f)
            {
                hazard.VelocityX = velocityX;
            }
        }
        hazard.Last = box;
        hazard.LastStamp = stamp;
        hazard.LastTime = time;
        hazard.Seen = true;
    }
}

float RoadReader::PredictCentreX(const Hazard& hazard, float seconds)
{
    const float low = hazard.LowX;
    const float high = hazard.HighX;
    float x = hazard.Last.Center().x + hazard.VelocityX * seconds;
    // A sweep seen end to end repeats; one seen turning on one side only turns there again.
    if (hazard.LowKnown && hazard.HighKnown && high > low)
    {
        const float span = high - low;
        const float phase = std::fmod(x - low, 2.0f * span);
        const float folded = phase < 0.0f ? phase + 2.0f * span : phase;
        return low + (folded <= span ? folded : 2.0f * span - folded);
    }
    if (hazard.HighKnown && x > high)
    {
        x = 2.0f * high - x;
    }
    if (hazard.LowKnown && x < low)
    {
        x = 2.0f * low - x;
    }
    return x;
}

bool RoadReader::CanReach(float x, float from, float lateralSpeed) const
{
    const float low = std::min(x, from);
    const float high = std::max(x, from);
    for (const Interval& blocked : _blocked)
    {
        if (x > blocked.Min && x < blocked.Max)
        {
            return false;
        }
        // Leaving a blocked range the ball is in is always right; crossing one on the way needs time to get past
        // its far side before the ball arrives there.
        const bool inside = from > blocked.Min && from < blocked.Max;
        if (!inside && low < blocked.Max && high > blocked.Min)
        {
            const float farSide = x > from ? blocked.Max : blocked.Min;
            if (std::abs(farSide - from) > blocked.Arrival * lateralSpeed)
            {
                return false;
            }
        }
    }
    return true;
}

std::optional<float> RoadReader::NearestReachable(float wanted, float from, float limit, float lateralSpeed) const
{
    if (CanReach(wanted, from, lateralSpeed))
    {
        return wanted;
    }
    std::optional<float> best;
    float bestCost = std::numeric_limits<float>::max();
    for (const Interval& blocked : _blocked)
    {
        for (const float edge : {blocked.Min - EdgeStep, blocked.Max + EdgeStep})
        {
            const float candidate = std::clamp(edge, -limit, limit);
            const float cost = std::abs(candidate - wanted) + MoveCost * std::abs(candidate - from);
            if (cost < bestCost && CanReach(candidate, from, lateralSpeed))
            {
                best = candidate;
                bestCost = cost;
            }
        }
    }
    return best;
}
