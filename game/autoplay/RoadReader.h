#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/MathTypes.h"
#include "engine/core/WeakRef.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class BoxCollider;
class PinGroup;
class GameObject;

// What the built-in player sees of the road: the pin groups with the perfect spot it aims at, and the gutters, holes
// and obstacles it must keep clear of. It reads the placed road once, then answers every frame where the ball should be
// going. Hazards carried by a Patrol are followed from frame to frame; the others stay where the road was laid, so a
// frame looks only at those near the ball, however long the road.
class RoadReader
{
public:
    // The world-space box around a box collider, its object's rotation and scale included.
    static Bounds WorldBox(const BoxCollider& volume);

    // How well the player reads the road.
    struct Sight
    {
        // Seconds of travel ahead in which hazards are noticed; at 0 one is noticed only once the ball is beside it.
        float HazardSeconds = 1.0f;
        // Clearance kept between the ball's edge and a hazard, world units.
        float Clearance = 0.08f;
        // How fast the player moves the ball sideways, units per second: a hazard closer than the time to get past
        // it cannot be crossed.
        float LateralSpeed = 3.0f;
    };

    // Makes room for the roads of the shipped levels, so that reading one in play allocates nothing.
    RoadReader();

    // Collects the targets and hazards below the road root; aimError is asked once per pin group, in hierarchy order,
    // for an offset added to its aim. Keeps the storage of the previous road.
    void Read(const GameObject& roadRoot, const std::function<float()>& aimError);
    int TargetCount() const { return static_cast<int>(_targets.size()); }

    // Watches the patrolling hazards move; SteerX does it too, and before the ball rolls the player calls it every
    // frame so that the sweeps of patrols are known by the time the ball gets there.
    void Observe(double time);

    // The x the ball should steer to now: the aim of the next pin group ahead (the road's centre when none), moved to
    // the nearest clear x when the hazards noticed ahead block it. limit is the steering range (|x| <= limit).
    float SteerX(const Vector3& ball, float ballRadius, float speedZ, float limit, const Sight& sight, double time);

private:
    static constexpr std::size_t TargetsReserve = 64;
    static constexpr std::size_t HazardsReserve = 256;
    static constexpr std::size_t VolumesReserve = 2048;

    struct Target
    {
        float AimX;
        float AimZ;
    };

    // A gutter, hole or obstacle, and what has been seen of it: where it was last, how fast it moves sideways and,
    // once it has turned there, where its sweep ends on either side.
    struct Hazard
    {
        WeakRef<BoxCollider> Volume;
        // Its place in the road's hierarchy: hazards that begin at the same z are weighed in this order.
        std::uint32_t Order = 0;
        // A hole takes the ball only with its centre over it; gutters and obstacles as soon as its edge touches them.
        bool CentreOnly = false;
        Bounds Last{};
        // The volume's world change stamp when Last was measured: a hazard that has not moved keeps its box.
        std::uint64_t LastStamp = 0;
        double LastTime = 0.0;
        bool Seen = false;
        float VelocityX = 0.0f;
        float LowX = 0.0f;
        float HighX = 0.0f;
        bool LowKnown = false;
        bool HighKnown = false;
    };

    // The x range a hazard blocks, and the seconds until the ball reaches it.
    struct Interval
    {
        float Min;
        float Max;
        float Arrival;
    };

    // A hazard noticed ahead: the z at which it begins, its order and what it blocks.
    struct Noticed
    {
        float BeginZ;
        std::uint32_t Order;
        Interval Blocked;
    };

    // Notes what the hazard blocks when the ball will meet it within reach (z).
    void Notice(const Hazard& hazard, const Vector3& ball, float ballRadius, float speedZ, float reach,
                const Sight& sight);
    // Where the hazard's centre will be that many seconds from its last sighting.
    static float PredictCentreX(const Hazard& hazard, float seconds);
    // Whether the ball can be at x once it reaches the blocked hazards, coming from where it is.
    bool CanReach(float x, float from, float lateralSpeed) const;
    // The reachable x nearest the wanted one, if any.
    std::optional<float> NearestReachable(float wanted, float from, float limit, float lateralSpeed) const;

    // By aim z; those before _nextTarget lie behind the ball as it was last steered.
    std::vector<Target> _targets;
    std::size_t _nextTarget = 0;
    // Scratch storage of Read.
    std::vector<PinGroup*> _groups;
    std::vector<BoxCollider*> _volumes;
    // The hazards that stay put, by the z at which they begin, their boxes measured at Read; those before _fixedFrom
    // lie behind the ball as it was last steered (at _fixedBallZ, of that radius).
    std::vector<Hazard> _fixed;
    std::size_t _fixedFrom = 0;
    float _fixedBallZ = 0.0f;
    float _fixedBallRadius = 0.0f;
    // The patrolling ones, in hierarchy order.
    std::vector<Hazard> _moving;
    // Scratch storage of every frame, sized at Read.
    std::vector<Interval> _blocked;
    // Hazards noticed ahead, by the z at which they begin.
    std::vector<Noticed> _ahead;
};
