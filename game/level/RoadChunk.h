#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

class Template;

// The component at the root of every chunk template: a piece of road whose origin lies at the middle of its length
// along z. Its length comes from its start and end markers, or else from its floor.
class RoadChunk : public ComponentOf<RoadChunk>
{
public:
    // The extent along z: end marker z minus start marker z when both markers are set; otherwise the sum of the z
    // sizes of the world bounds of the first active Floor's renderers (0 when there is none).
    float Length() const;
    // Whether Length has something to measure: both markers, or an active Floor with at least one renderer.
    bool HasMeasurableLength() const;

    // The RoadChunk at the root of a chunk template, or null.
    static const RoadChunk* Of(const Template& chunk);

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
};
