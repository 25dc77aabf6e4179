#include "engine/animation/TrailRenderer.h"

#include "engine/core/Time.h"

#include <algorithm>

float TrailRenderer::Freshness(const Point& point) const
{
    return Lifetime > 0.0f ? std::clamp(1.0f - point.Age / Lifetime, 0.0f, 1.0f) : 0.0f;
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
    _points.reserve(std::size_t(std::max(MaxPoints, 2)));
}

void TrailRenderer::LateUpdate()
{
    const float delta = Time::DeltaTime();
    for (Point& point : _points)
    {
        point.Age += delta;
    }
    // The oldest points are at the front; those past their life go.
    const auto alive =
        std::find_if(_points.begin(), _points.end(), [this](const Point& point) { return point.Age < Lifetime; });
    _points.erase(_points.begin(), alive);

    // The newest point follows the object until it is far enough from the one before to stay behind.
    const Vector3 here = GetTransform().Position();
    const bool moved = _points.size() < 2 ||
                       glm::distance(_points[_points.size() - 2].Position, here) >= std::max(MinVertexDistance, 0.0f);
    if (!_points.empty() && !moved)
    {
        _points.back() = {here, 0.0f};
        return;
    }
    if (_points.size() >= _points.capacity())
    {
        _points.erase(_points.begin());
    }
    _points.push_back({here, 0.0f});
}

void TrailRenderer::Describe(FieldSet<TrailRenderer>& fields)
{
    fields.Field("Lifetime", &TrailRenderer::Lifetime);
    fields.Field("Width", &TrailRenderer::Width);
    fields.Field("Color", &TrailRenderer::Color);
    fields.Field("MinVertexDistance", &TrailRenderer::MinVertexDistance);
    fields.Field("MaxPoints", &TrailRenderer::MaxPoints);
}
