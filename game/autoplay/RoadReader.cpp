#include "game/autoplay/RoadReader.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/gameplay/Ball.h"
#include "game/gameplay/BallTarget.h"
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

struct Box
{
    Vector3 Min;
    Vector3 Max;
};

// The world-space box around a box collider, its object's rotation and scale included.
Box WorldBox(const BoxCollider& volume)
{
    const Matrix4 world = volume.GetTransform().LocalToWorldMatrix();
    const Vector3 half = volume.Size() * 0.5f;
    Box box{Vector3(std::numeric_limits<float>::max()), Vector3(std::numeric_limits<float>::lowest())};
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
} // namespace

void RoadReader::Read(const GameObject& roadRoot, const std::function<float()>& aimError)
{
    _targets.clear();
    _hazards.clear();
    for (const PinGroup* group : roadRoot.GetComponentsInChildren<PinGroup>())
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
    for (BoxCollider* volume : roadRoot.GetComponentsInChildren<BoxCollider>())
    {
        const GameObject& object = volume->GetGameObject();
        if (volume->IsTrigger() && (object.CompareTag(Ball::GutterTag) || object.CompareTag(Ball::HoleTag)))
        {
            _hazards.push_back({WeakRef<BoxCollider>(volume)});
        }
    }
    _blocked.reserve(_hazards.size());
    _ahead.reserve(_hazards.size());
}

float RoadReader::SteerX(const Vector3& ball, float ballRadius, float speedZ, float limit, const Sight& sight,
                         double time)
{
    float wanted = 0.0f;
    for (const Target& target : _targets)
    {
        if (target.AimZ + PassedBeyondAim > ball.z)
        {
            wanted = target.AimX;
            break;
        }
    }
    wanted = std::clamp(wanted, -limit, limit);

    const float reach = ball.z + std::max(speedZ, 0.0f) * sight.HazardSeconds;
    const float spread = ballRadius + sight.Clearance;
    _ahead.clear();
    for (Hazard& hazard : _hazards)
    {
        const BoxCollider* volume = hazard.Volume.Get();
        if (!volume || !volume->GetGameObject().ActiveInHierarchy())
        {
            continue;
        }
        const Box box = WorldBox(*volume);
        const float centreX = 0.5f * (box.Min.x + box.Max.x);
        if (hazard.LastTime >= 0.0 && time > hazard.LastTime)
        {
            hazard.VelocityX = (centreX - hazard.LastCentreX) / static_cast<float>(time - hazard.LastTime);
        }
        hazard.LastCentreX = centreX;
        hazard.LastTime = time;
        if (box.Max.z + ballRadius < ball.z || box.Min.z - ballRadius > reach)
        {
            continue;
        }
        // Where a moving hazard will be when the ball gets there; the whole way there counts as blocked, which also
        // covers a patrol that turns back meanwhile.
        const float arrival = speedZ > 0.0f ? std::max(0.0f, (box.Min.z - ballRadius - ball.z) / speedZ) : 0.0f;
        const float shift = hazard.VelocityX * arrival;
        _ahead.push_back({box.Min.z, Interval{std::min(box.Min.x, box.Min.x + shift) - spread,
                                              std::max(box.Max.x, box.Max.x + shift) + spread, arrival}});
    }
    std::sort(_ahead.begin(), _ahead.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // The nearest hazards first: one further ahead that would leave no way through waits until the nearer ones are
    // behind.
    _blocked.clear();
    std::optional<float> steer = NearestReachable(wanted, ball.x, limit, sight.LateralSpeed);
    for (const auto& [begin, interval] : _ahead)
    {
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
