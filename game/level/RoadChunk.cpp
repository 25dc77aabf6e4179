/*
 * Measures a chunk and switches its moving parts on and off. Awake sorts the components below the
 * chunk into bodies, pin groups and parts with hooks; SetInPlay, LiesBefore and ReportPending then
 * work from those lists without searching the hierarchy again. The entries are weak, so whatever
 * has been destroyed since is skipped.
 */
#include "game/level/RoadChunk.h"

#include "engine/core/MeshRenderer.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/gameplay/Pin.h"
#include "game/gameplay/PinGroup.h"
#include "game/level/Floor.h"

#include <algorithm>

float RoadChunk::Length() const
{
    // Markers at z = -5 and z = 7 give 12. With only one marker set the floor is used instead, and
    // three renderers 4 deep, laid end to end, also give 12.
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

// Tells a chunk that measures 0 from one with nothing to measure, which Length alone cannot do.
// Its conditions must stay in step with those of Length.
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
    // A repeated call with the same state does nothing, so components are not enabled or disabled
    // twice.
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
    for (const ChunkBody& entry : _bodies)
    {
        const RigidBody* body = entry.Body.Get();
        // Kinematic bodies are not moved by forces, so they never hold the chunk in play.
        if (!body || body->IsKinematic())
        {
            continue;
        }
        // Position is tested before sleep: with z = 20, a body at 21 fails the chunk even when
        // asleep or when awakeToo is set.
        if (body->Position().z >= z)
        {
            return false;
        }
        // A body at 15 that is still moving fails it only without awakeToo, and only if it is no
        // pin or its pin has something left to report.
        if (!awakeToo && !body->IsSleeping())
        {
            const Pin* pin = entry.OwnPin.Get();
            if (!pin || !pin->Settled())
            {
                return false;
            }
        }
    }
    return true;
}

bool RoadChunk::ReportPending() const
{
    return std::any_of(_groups.begin(), _groups.end(),
                       [](const WeakRef<PinGroup>& group) { return group && group->ReportPending(); });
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
            // A component can land in more than one list: a body or group that also has hooks is
            // added to _parts below.
            _bodies.push_back({WeakRef<RigidBody>(body), WeakRef<Pin>(body->GetGameObject().GetComponent<Pin>())});
        }
        if (auto* group = dynamic_cast<PinGroup*>(component))
        {
            _groups.emplace_back(group);
        }
        if (component->DefinedHooks() != 0)
        {
            _parts.emplace_back(component);
        }
    }
}

const RoadChunk* RoadChunk::Of(const Template& chunk)
{
    // Reads the template's own root, so a chunk can be checked and measured without placing a
    // copy.
    return chunk.Root().GetComponent<RoadChunk>();
}

void RoadChunk::Describe(FieldSet<RoadChunk>& fields)
{
    DescribeMarkers(fields);
}
