#include "game/level/RoadChunk.h"

#include "engine/core/MeshRenderer.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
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

void RoadChunk::SetInPlay(bool inPlay)
{
    if (_inPlay == inPlay)
    {
        return;
    }
    _inPlay = inPlay;
    PhysicsWorld::Of(GetGameObject().GetScene()).SetParked(GetGameObject(), !inPlay);
    for (const WeakRef<Component>& part : _parts)
    {
        if (Component* component = part.Get())
        {
            component->SetEnabled(inPlay);
        }
    }
}

bool RoadChunk::LiesBefore(float z, bool awakeToo) const
{
    for (const WeakRef<RigidBody>& reference : _bodies)
    {
        const RigidBody* body = reference.Get();
        if (body && !body->IsKinematic() && (body->Position().z >= z || (!awakeToo && !body->IsSleeping())))
        {
            return false;
        }
    }
    return true;
}

void RoadChunk::Awake()
{
    // Renderers and components without per-frame hooks stay as they are: the chunk keeps its look, and its routines
    // and tweens (a patrol's path) keep time.
    for (Component* component : GetGameObject().GetComponentsInChildren<Component>(true))
    {
        auto* body = dynamic_cast<RigidBody*>(component);
        if (body)
        {
            _bodies.emplace_back(body);
        }
        if (component->DefinedHooks() != 0)
        {
            _parts.emplace_back(component);
        }
    }
}

const RoadChunk* RoadChunk::Of(const Template& chunk)
{
    return chunk.Root().GetComponent<RoadChunk>();
}

void RoadChunk::Describe(FieldSet<RoadChunk>& fields)
{
    DescribeMarkers(fields);
}
