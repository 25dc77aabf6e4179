#pragma once

#include "engine/core/MeshRenderer.h"
#include "engine/render/MeshData.h"

// Builds the engine's unit meshes. Each fits the unit box centred on the origin (the plane is its horizontal middle
// slice), so that an object's scale is its mesh's size: a box of side 1, a sphere of diameter 1, a cylinder and a
// capsule of diameter 1 and height 1 (the capsule's round ends flattened to a quarter of its height each, so that it
// keeps a capsule's shape when scaled twice as tall as wide), a plane facing +y, and a bowling pin 1 tall whose belly
// is 1 wide.
class ProceduralMesh
{
public:
    static MeshData Build(MeshRenderer::MeshKind kind);

private:
    // A point of a profile turned about the y axis: its distance from the axis, its height, and the outward normal of
    // the surface there in the (radius, height) plane.
    struct ProfilePoint
    {
        float Radius;
        float Height;
        Vector2 Normal;
    };

    static MeshData Box();
    static MeshData Plane();
    static MeshData Sphere();
    static MeshData Cylinder();
    static MeshData Capsule();
    static MeshData Pin();
    // Sweeps the profile (bottom to top) around the y axis. Two neighbouring points at one place make a hard edge
    // (each keeps its own normal) and add no triangles between them.
    static MeshData Lathe(const std::vector<ProfilePoint>& profile);
};
