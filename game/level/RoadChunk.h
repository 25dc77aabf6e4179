#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"

#include <vector>

class Pin;
class PinGroup;
class RigidBody;
class Template;

// The component at the root of every chunk template: a piece of road whose origin lies at the middle of its length
// along z. Its length comes from its start and end markers, or else from its floor. A placed chunk can be taken out of
// play while the ball is far from it.
class RoadChunk : public ComponentOf<RoadChunk>
{
public:
    // The extent along z: end marker z minus start marker z when both markers are set; otherwise the sum of the z
    // sizes of the world bounds of the first active Floor's renderers (0 when there is none).
    float Length() const;
    // Whether Length has something to measure: both markers, or an active Floor with at least one renderer.
    bool HasMeasurableLength() const;

    // A chunk out of play keeps its place and its look (it is still drawn and found), but its bodies and colliders
    // are parked out of the physics world, kept built, and its components with per-frame hooks are disabled, so that
    // it costs nothing a frame and allocates nothing when it comes back. Back in play, a body that rests on something
    // starts asleep, as when the chunk was built. For placed chunks; the parts are those the chunk held when it woke.
    void SetInPlay(bool inPlay);
    bool InPlay() const { return _inPlay; }
    // Whether all of the chunk lies before z: every dynamic body's position has its z below that, and unless
    // awakeToo, every one is asleep or is a settled pin (Pin::Settled), whose rolling on changes no result (a body
    // that was destroyed counts as behind and asleep).
    bool LiesBefore(float z, bool awakeToo) const;
    // Whether one of the chunk's pin groups has a knock-down still to report.
    bool ReportPending() const;

    // The RoadChunk at the root of a chunk template, or null.
    static const RoadChunk* Of(const Template& chunk);

    // Notes the parts that SetInPlay switches, so that switching allocates nothing.
    void Awake() override;

    static void Describe(FieldSet<RoadChunk>& fields);

protected:
    // The markers, for kinds of chunk that describe more fields.
    template <typename T>
    static void DescribeMarkers(FieldSet<T>& fields)
    {
        fields.template Field<WeakRef<Transform>>("_startTransform", &RoadChunk::_startTransform);
        fields.template Field<WeakRef<Transform>>("_endTransform", &RoadChunk::_endTransform);
    }

private:
    WeakRef<Transform> _startTransform;
    WeakRef<Transform> _endTransform;
    bool _inPlay = true;
    // What SetInPlay enables and disables: the components with per-frame hooks below the chunk, in hierarchy order.
    std::vector<WeakRef<Component>> _parts;
    // The bodies, each with the pin on its object (null for a body that is no pin).
    struct ChunkBody
    {
        WeakRef<RigidBody> Body;
        WeakRef<Pin> OwnPin;
    };
    std::vector<ChunkBody> _bodies;
    std::vector<WeakRef<PinGroup>> _groups;
};
