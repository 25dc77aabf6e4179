#pragma once

#include "engine/core/MathTypes.h"

#include <vector>

// A Catmull-Rom spline through a list of points, walked at constant speed: a position along it is named by the share
// of its length travelled. The first and last points only shape the ends, so the curve runs from the second point
// through every inner one to the last but one (repeat the end points to start and end on them).
class CatmullRomPath
{
public:
    // Fewer than four points make no curve: the path is then the single point points[1] (or points[0], or the
    // origin for an empty list).
    explicit CatmullRomPath(std::vector<Vector3> points);

    float Length() const { return _lengths.empty() ? 0.0f : _lengths.back(); }
    // The point reached after travelling fraction × Length() from the start; fraction is clamped to [0, 1].
    Vector3 PointAt(float fraction) const;

private:
    // Samples per segment of the table that maps length to the curve's parameter.
    static constexpr int SamplesPerSegment = 64;

    int SegmentCount() const { return _points.size() < 4 ? 0 : static_cast<int>(_points.size()) - 3; }
    // The curve at parameter u in [0, SegmentCount()]: segment floor(u), local parameter the rest.
    Vector3 Evaluate(float u) const;

    std::vector<Vector3> _points;
    // Length from the start to each sample; sample i is at parameter i / SamplesPerSegment.
    std::vector<float> _lengths;
};
