/*
 * Turns the waypoints into one smooth path and starts a tween that runs it back and forth.
 * Positions are read once, in Start, and the component keeps only the tween's handle; it has no
 * per-frame code of its own.
 */
#include "game/gameplay/Patrol.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "kit/core/ArrayExtensions.h"

#include <algorithm>

using GorvoGameKit::Extensions::ArrayExtensions;

void Patrol::Start()
{
    const std::string& name = GetGameObject().Name();
    if (waypoints.empty())
    {
        Log::Error("Patrol \"{}\": no waypoints; it stays where it is", name);
        return;
    }
    // One absent waypoint rejects the whole patrol, because the lambda that collects the positions
    // dereferences every reference without a check.
    if (std::any_of(waypoints.begin(), waypoints.end(), [](const WeakRef<Transform>& waypoint) { return !waypoint; }))
    {
        Log::Error("Patrol \"{}\": a waypoint names no object; it stays where it is", name);
        return;
    }
    // P, P, W1 .. Wn, Wn: the doubled ends only shape the curve, which starts at P and ends at Wn.
    std::vector<Vector3> points = ArrayExtensions::ToList(
        ArrayExtensions::FlatMap(waypoints, [](const WeakRef<Transform>& waypoint) { return waypoint->Position(); }));
    const Vector3 start = GetTransform().Position();
    // From P with waypoints A and B the list becomes P, P, A, B, B once the next line has run.
    points.insert(points.begin(), 2, start);
    points.push_back(points.back());
    movingAnimation = Tween::PingPongAlongPath(*this, CatmullRomPath(std::move(points)), movingAnimationDuration);
}

void Patrol::Describe(FieldSet<Patrol>& fields)
{
    fields.Field("movingAnimationDuration", &Patrol::movingAnimationDuration);
    fields.Field("waypoints", &Patrol::waypoints);
}
