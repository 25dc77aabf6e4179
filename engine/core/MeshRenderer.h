#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

// Draws one of the engine's unit meshes with a flat material, placed and sized by the object's Transform. Every mesh
// fits the unit box centred on the object (a plane is that box's bottom-to-top middle slice, with no height).
class MeshRenderer : public ComponentOf<MeshRenderer>
{
public:
    enum class MeshKind
    {
        Box,
        Sphere,
        Cylinder,
        Capsule,
        Plane,
        // A bowling pin turned on a lathe: round belly, narrow neck, round head.
        Pin
    };

    MeshKind Mesh = MeshKind::Box;
    Vector4 Color{1.0f, 1.0f, 1.0f, 1.0f};
    // Drawn only while the object is active and this is set.
    bool Visible = true;
    // A soft dark disc on the nearest surface below the mesh, for a rolling ball the eye must place on the road.
    bool BlobShadow = false;

    // The world-space box around the mesh, from the mesh's extent and the object's Transform.
    Bounds WorldBounds() const;

    static void Describe(FieldSet<MeshRenderer>& fields);
};
