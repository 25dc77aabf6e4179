#include "engine/animation/TrailRenderer.h"

#include "engine/core/Time.h"

#include <algorithm>

float TrailRenderer::Freshness(const Point& point) const
{
    return Lifetime > 0.0f ? std::clamp(1.0f - static_cast<float>(_clock - point.Dropped) / Lifetime, 0.0f, 1.0f)
                           : 0.0f;
}

void TrailRenderer::Awake()
{
    MakeRoom();
}

void TrailRenderer::OnCloned(const CloneMap& map)
{
    ComponentOf<TrailRenderer>::OnCloned(map);
    MakeRoom();
}

void TrailRenderer::MakeRoom()
{
    // Twice the most points kept: the expired at the front are dropped at most once every MaxPoints dropped.
    _points.reserve(2 * std::size_t(std::max(MaxPoints, 2)));
}

void TrailRenderer::LateUpdate()
{
    _clock += Time::DeltaTime();
    // The oldest points are at the front; those past their life go.
    while (_first < _points.size() && !(static_cast<float>(_clock - _points[_first].Dropped) < Lifetime))
    {
        ++_first;
    }

    // The newest point follows the object until it is far enough from the one before to stay behind.
    const Vector3 here = GetTransform().Position();
    const std::size_t count = _points.size() - _first;
    const bool moved =
        count < 2 || glm::distance(_points[_points.size() - 2].Position, here) >= std::max(MinVertexDistance, 0.0f);
    if (count > 0 && !moved)
    {
        _points.back() = {here, _clock};
        return;
    }
    if (count >= std::size_t(std::max(MaxPoints, 2)))
    {
        ++_first;
    }
    if (_points.size() == _points.capacity())
    {
        _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(_first));
        _first = 0;
    }
    _points.push_back({here, _clock});
}

void TrailRenderer::Describe(FieldSet<TrailRenderer>& fields)
{
    fields.Field("Lifetime", &TrailRenderer::Lifetime);
    fields.Field("Width", &TrailRenderer::Width);
    fields.Field("Color", &TrailRenderer::Color);
    fields.Field("MinVertexDistance", &TrailRenderer::MinVertexDistance);
    fields.Field("MaxPoints", &TrailRenderer::MaxPoints);
}
