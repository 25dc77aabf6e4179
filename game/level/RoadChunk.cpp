#include "game/level/RoadChunk.h"

#include "engine/core/MeshRenderer.h"
#include "engine/core/Template.h"
#include "game/level/Floor.h"

#include <algorithm>

float RoadChunk::Length() const
{
    if (_startTransform && _endTransform)
    {
        return _endTransform->Position().z - _startTransform->Position().z;
    }
    float length = 0.0f;
    if (const Floor* floor = GetGameObject().GetComponentInChildren<Floor>())
    {
        for (const WeakRef<MeshRenderer>& renderer : floor->FloorRenderers)
        {
            if (renderer)
            {
                length += renderer->WorldBounds().Size().z;
            }
        }
    }
    return length;
}

bool RoadChunk::HasMeasurableLength() const
{
    if (_startTransform && _endTransform)
    {
        return true;
    }
    const Floor* floor = GetGameObject().GetComponentInChildren<Floor>();
    return floor && std::any_of(floor->FloorRenderers.begin(), floor->FloorRenderers.end(),
                                [](const WeakRef<MeshRenderer>& renderer) { return bool(renderer); });
}

const RoadChunk* RoadChunk::Of(const Template& chunk)
{
    return chunk.Root().GetComponent<RoadChunk>();
}

void RoadChunk::Describe(FieldSet<RoadChunk>& fields)
{
    DescribeMarkers(fields);
}
