/*
 * The constructor walks the curve once, adding up the straight distances between neighbouring
 * samples into a table of running lengths. PointAt searches that table from a length back to a
 * curve parameter, which Evaluate turns into a position. The table stays empty for fewer than four
 * points, and PointAt then answers without Evaluate, which needs at least one segment.
 */
#include "engine/tween/CatmullRomPath.h"

#include <algorithm>
#include <cmath>

CatmullRomPath::CatmullRomPath(std::vector<Vector3> points) : _points(std::move(points))
{
    const int samples = SegmentCount() * SamplesPerSegment;
    if (samples == 0)
    {
        return;
    }
    _lengths.reserve(static_cast<std::size_t>(samples) + 1);
    _lengths.push_back(0.0f);
    Vector3 previous = Evaluate(0.0f);
    for (int i = 1; i <= samples; ++i)
    {
        const Vector3 next = Evaluate(static_cast<float>(i) / SamplesPerSegment);
        _lengths.push_back(_lengths.back() + glm::length(next - previous));
        previous = next;
    }
}

Vector3 CatmullRomPath::PointAt(float fraction) const
{
    if (_lengths.empty())
    {
        return _points.empty() ? Vector3(0.0f) : _points[std::min<std::size_t>(1, _points.size() - 1)];
    }
    const float wanted = std::clamp(fraction, 0.0f, 1.0f) * Length();
    // The first sample at or beyond the wanted length, and the one before it: the parameter between them is taken in
    // proportion to length, which keeps the speed even within a sample.
    const auto after = std::lower_bound(_lengths.begin() + 1, _lengths.end() - 1, wanted);
    // The search runs from entry 1 to the last, so index - 1 exists even for a wanted length of 0.
    const std::size_t index = static_cast<std::size_t>(after - _lengths.begin());
    const float start = _lengths[index - 1];
    const float span = _lengths[index] - start;
    // Repeated points can make a sample of no length, which would divide by zero.
    const float within = span > 0.0f ? (wanted - start) / span : 0.0f;
    return Evaluate((static_cast<float>(index - 1) + within) / SamplesPerSegment);
}

Vector3 CatmullRomPath::Evaluate(float u) const
{
    const int segments = SegmentCount();
    // At the curve's end floor(u) is one segment too many: with five points, u = 2 is held to
    // segment 1 with t = 1, its end.
    const int segment = std::clamp(static_cast<int>(std::floor(u)), 0, segments - 1);
    const float t = u - static_cast<float>(segment);
    const Vector3& p0 = _points[static_cast<std::size_t>(segment)];
    const Vector3& p1 = _points[static_cast<std::size_t>(segment) + 1];
    const Vector3& p2 = _points[static_cast<std::size_t>(segment) + 2];
    const Vector3& p3 = _points[static_cast<std::size_t>(segment) + 3];
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}
