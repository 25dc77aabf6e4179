#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <span>
#include <vector>

// A ribbon left on the ground behind a moving object: while the object is active in the hierarchy it drops a point
// wherever it has gone MinVertexDistance from the last one, and each point lives Lifetime seconds of game time. The
// renderer draws the points as a flat strip, Width wide at the object and narrowing to nothing at its oldest end,
// in Color fading out with the points' age. Room for MaxPoints is made once; the oldest point gives way to a new one.
//
// Deactivating the object takes the ribbon away; it starts afresh when the object comes back.
class TrailRenderer : public ComponentOf<TrailRenderer>
{
public:
    struct Point
    {
        Vector3 Position;
        // When it was dropped, in game seconds on the trail's own clock (see Freshness).
        double Dropped;
    };

    float Lifetime = 0.4f;
    float Width = 0.3f;
    Vector4 Color{1.0f, 1.0f, 1.0f, 0.6f};
    float MinVertexDistance = 0.1f;
    int MaxPoints = 64;

    // Oldest first; the newest is the object's place this frame while it is active. Valid until the next frame.
    std::span<const Point> Points() const { return std::span<const Point>(_points).subspan(_first); }
    // The share of its life a point has left, from 1 (just dropped) to 0.
    float Freshness(const Point& point) const;

    void Awake() override;
    // A copy made with the scene makes its room then, not when it is first shown in play.
    void OnCloned(const CloneMap& map) override;
    void OnDisable() override
    {
        _points.clear();
        _first = 0;
    }
    void LateUpdate() override;

    static void Describe(FieldSet<TrailRenderer>& fields);

private:
    void MakeRoom();

    // The points are those from _first on: they expire from the front, so a frame ages none of them and moves none
    // (the expired ones before _first are dropped when the room is needed). _clock is the game time the trail has
    // run, which a point's age is read from.
    std::vector<Point> _points;
    std::size_t _first = 0;
    double _clock = 0.0;
};
