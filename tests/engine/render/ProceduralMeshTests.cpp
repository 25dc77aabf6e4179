#include "engine/render/ProceduralMesh.h"

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include <string>

namespace
{
using Kind = MeshRenderer::MeshKind;

struct Shape
{
    Kind Mesh;
    const char* Name;
    // The extent the mesh must fill: half-sizes along x, y, z.
    Vector3 HalfSize;
};

// mesh, name, half-sizes it spans exactly
const Shape Shapes[] = {
    {Kind::Box, "Box", {0.5f, 0.5f, 0.5f}},           {Kind::Sphere, "Sphere", {0.5f, 0.5f, 0.5f}},
    {Kind::Cylinder, "Cylinder", {0.5f, 0.5f, 0.5f}}, {Kind::Capsule, "Capsule", {0.5f, 0.5f, 0.5f}},
    {Kind::Plane, "Plane", {0.5f, 0.0f, 0.5f}},       {Kind::Pin, "Pin", {0.5f, 0.5f, 0.5f}},
    {Kind::Cone, "Cone", {0.5f, 0.5f, 0.5f}},         {Kind::Pear, "Pear", {0.5f, 0.5f, 0.5f}},
    {Kind::Apple, "Apple", {0.5f, 0.5f, 0.5f}},
};

TEST(ProceduralMesh, EveryMeshAtEveryDetailFillsTheUnitBoxItsRendererAssumes)
{
    for (const Shape& shape : Shapes)
        for (int detail = 0; detail < ProceduralMesh::DetailLevels; ++detail)
        {
            const MeshData mesh = ProceduralMesh::Build(shape.Mesh, detail);
            ASSERT_FALSE(mesh.Indices.empty()) << shape.Name << " detail " << detail;
            Vector3 low(1e9f);
            Vector3 high(-1e9f);
            for (const MeshData::Vertex& vertex : mesh.Vertices)
            {
                low = glm::min(low, vertex.Position);
                high = glm::max(high, vertex.Position);
            }
            for (int axis = 0; axis < 3; ++axis)
            {
                // A coarse ring of few segments reaches its full radius only at its corners.
                const float slack = axis == 1 ? 1e-3f : 0.07f;
                EXPECT_NEAR(low[axis], -shape.HalfSize[axis], slack) << shape.Name << " " << detail << " axis " << axis;
                EXPECT_NEAR(high[axis], shape.HalfSize[axis], slack) << shape.Name << " " << detail << " axis " << axis;
            }
        }
}

// Triangles must turn counter-clockwise towards the side their vertex normals face, and normals must be unit length;
// otherwise the lighting (and two-sided shading, which tells the faces apart by their turn) comes out wrong.
TEST(ProceduralMesh, TrianglesTurnTowardsTheirNormalsAndNormalsAreUnitLength)
{
    for (const Shape& shape : Shapes)
        for (int detail = 0; detail < ProceduralMesh::DetailLevels; ++detail)
        {
            const MeshData mesh = ProceduralMesh::Build(shape.Mesh, detail);
            ASSERT_EQ(mesh.Indices.size() % 3, 0u) << shape.Name;
            int faces = 0;
            for (std::size_t first = 0; first < mesh.Indices.size(); first += 3)
            {
                const MeshData::Vertex& a = mesh.Vertices.at(mesh.Indices[first]);
                const MeshData::Vertex& b = mesh.Vertices.at(mesh.Indices[first + 1]);
                const MeshData::Vertex& c = mesh.Vertices.at(mesh.Indices[first + 2]);
                const Vector3 turn = glm::cross(b.Position - a.Position, c.Position - a.Position);
                // Triangles at a pole shrink to nothing and cannot be seen.
                if (glm::length2(turn) < 1e-12f)
                {
                    continue;
                }
                ++faces;
                const Vector3 normal = a.Normal + b.Normal + c.Normal;
                ASSERT_GT(glm::dot(turn, normal), 0.0f) << shape.Name << " triangle " << first / 3;
            }
            EXPECT_GT(faces, 0) << shape.Name;
            for (const MeshData::Vertex& vertex : mesh.Vertices)
            {
                ASSERT_NEAR(glm::length(vertex.Normal), 1.0f, 1e-4f) << shape.Name;
            }
        }
}

TEST(ProceduralMesh, CoarserDetailsHaveFewerTrianglesAndThePinIsCheapUpClose)
{
    for (const Shape& shape : Shapes)
    {
        if (shape.Mesh == Kind::Box || shape.Mesh == Kind::Plane)
        {
            continue;
        }
        for (int detail = 1; detail < ProceduralMesh::DetailLevels; ++detail)
        {
            EXPECT_LT(ProceduralMesh::Build(shape.Mesh, detail).Indices.size(),
                      ProceduralMesh::Build(shape.Mesh, detail - 1).Indices.size())
                << shape.Name << " detail " << detail;
        }
    }
    // A pin is a few dozen pixels tall even up close: well under the round ball's triangles.
    EXPECT_LT(ProceduralMesh::Build(Kind::Pin, 0).Indices.size(),
              ProceduralMesh::Build(Kind::Sphere, 0).Indices.size());
}

TEST(ProceduralMesh, ThePinIsABellyANarrowNeckAndARoundHead)
{
    // The widest ring at each height, sampled where a pin is widest, narrowest and where its head is.
    const MeshData pin = ProceduralMesh::Build(Kind::Pin);
    const auto widthAt = [&pin](float height)
    {
        float widest = 0.0f;
        for (const MeshData::Vertex& vertex : pin.Vertices)
        {
            if (std::abs(vertex.Position.y - height) < 0.03f)
            {
                widest = std::max(widest, glm::length(Vector2(vertex.Position.x, vertex.Position.z)));
            }
        }
        return widest;
    };
    const float belly = widthAt(-0.2f);
    const float neck = widthAt(0.17f);
    const float head = widthAt(0.37f);
    EXPECT_NEAR(belly, 0.5f, 0.03f);
    EXPECT_LT(neck, 0.6f * belly);
    EXPECT_GT(head, neck * 1.2f);
    EXPECT_LT(head, belly);
}
} // namespace
