#pragma once

#include "engine/core/MathTypes.h"
#include "engine/render/Gl.h"
#include "engine/render/MeshData.h"

#include <cstddef>

// A mesh uploaded to the GPU and drawn instanced: its vertices and triangles stay, the per-instance data (placement,
// normal transform, colour) comes from a buffer shared by all meshes, at the offset of the batch being drawn.
class GpuMesh
{
public:
    // One drawn copy of the mesh.
    struct Instance
    {
        Matrix4 Model;
        // The inverse transpose of the model's 3 x 3 part, which keeps normals across under non-uniform scale.
        glm::mat3 NormalMatrix;
        Vector4 Color;
    };

    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // Draws count instances whose data starts at the first'th Instance of instances (an array buffer).
    void DrawInstances(GLuint instances, int first, int count) const;
    int TriangleCount() const { return _indexCount / 3; }

    // A byte offset into the bound buffer, in the pointer form glVertexAttribPointer takes.
    static const void* Offset(std::size_t bytes);

private:
    GLuint _vertexArray = 0;
    GLuint _vertices = 0;
    GLuint _indices = 0;
    GLsizei _indexCount = 0;
};
