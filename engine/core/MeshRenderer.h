#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

// Draws one of the engine's unit meshes, placed and sized by the object's Transform, in its colour and material. Every
// mesh fits the unit box centred on the object (a plane is that box's bottom-to-top middle slice, with no height).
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
        Pin,
        // A cone standing on its round base.
        Cone,
        // The fruit levels' pin: a pear as tall and wide as a bowling pin.
        Pear,
        // The fruit levels' ball: a sphere with the hollows of an apple at its poles.
        Apple
    };

    // How the renderer paints the colour. Patterns are laid in world space, so they run past as the camera moves.
    enum class MaterialKind
    {
        // Plain lit colour; opaque ones cast shadows.
        Flat,
        // A lane's top: boards, edge lines, arrows and bands across it every few metres.
        Lane,
        // A gutter's channel: darker towards its middle, with ribs across it.
        Gutter,
        // A pit: black towards its middle, a striped rim.
        Hole,
        // Ground beside the road: broad mown stripes.
        Ground,
        // A thin veil lying flat over what is below it (a surface fog): a horizontal plane whose colour, at its
        // alpha, tints the opaque surfaces seen through it. It is painted in their pixels rather than as a layer of
        // its own; the renderer takes one veil a view, and draws any further ones as plain translucent planes.
        Veil
    };

    MeshKind Mesh = MeshKind::Box;
    Vector4 Color{1.0f, 1.0f, 1.0f, 1.0f};
    MaterialKind Material = MaterialKind::Flat;
    // Drawn only while the object is active and this is set.
    bool Visible = true;
    // A soft dark disc on the nearest surface below the mesh, for a rolling ball the eye must place on the road.
    bool BlobShadow = false;

    // The world-space box around the mesh, from the mesh's extent and the object's Transform.
    Bounds WorldBounds() const;
    // The same for a placement already at hand.
    Bounds WorldBounds(const Matrix4& toWorld) const;
    // Whether the shadow map takes it: opaque, flat, and not a plane.
    bool CastsShadow() const;

    static void Describe(FieldSet<MeshRenderer>& fields);
};
