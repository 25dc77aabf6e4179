#pragma once

#include "engine/core/MeshRenderer.h"
#include "engine/render/MeshData.h"

#include <vector>

// Builds the engine's unit meshes. Each fits the unit box centred on the origin (the plane is its horizontal middle
// slice), so that an object's scale is its mesh's size: a box of side 1, a sphere of diameter 1, a cylinder and a
// capsule of diameter 1 and height 1 (the capsule's round ends flattened to a quarter of its height each, so that it
// keeps a capsule's shape when scaled twice as tall as wide), a plane facing +y, a cone standing on its base, a
// bowling pin 1 tall whose belly is 1 wide, a pear of the same size for the fruit levels' pins and an apple (a sphere
// with a hollow at its stalk and a flatter bottom) for their ball.
//
// Every mesh comes in DetailLevels levels of detail, 0 the finest: the renderer takes a coarser one for things that
// cover few pixels. The sphere keeps enough rings at level 0 to stay round at the size the ball is seen.
class ProceduralMesh
{
public:
    static constexpr int DetailLevels = 3;

    static MeshData Build(MeshRenderer::MeshKind kind, int detail = 0);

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
    static MeshData Sphere(int detail);
    static MeshData Cylinder(int detail);
    static MeshData Capsule(int detail);
    static MeshData Cone(int detail);
    static MeshData Pin(int detail);
    static MeshData Pear(int detail);
    static MeshData Apple(int detail);
    // A smooth outline through the points (radius, height from -0.5 to 0.5, bottom to top), stepsPerSpan points a
    // span, with normals across it; a flat base with a hard edge when the outline starts off the axis.
    static std::vector<ProfilePoint> SmoothProfile(const std::vector<Vector2>& outline, int stepsPerSpan);
    // Sweeps the profile (bottom to top) around the y axis in that many segments. Two neighbouring points at one
    // place make a hard edge (each keeps its own normal) and add no triangles between them.
    static MeshData Lathe(const std::vector<ProfilePoint>& profile, int segments);
};
