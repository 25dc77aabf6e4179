/*
 * Uploads a mesh once and records its layout in a vertex array, then draws many copies of it with
 * one call. The constructor fixes the per-vertex attributes and switches on the per-instance ones,
 * whose pointers DrawInstances sets anew for each batch. Construction, drawing and destruction all
 * need the OpenGL context to be current.
 */
#include "engine/render/GpuMesh.h"

#include <cstddef>
#include <cstdint>

namespace
{
// Attribute locations, as the mesh shader declares them.
constexpr GLuint PositionLocation = 0;
constexpr GLuint NormalLocation = 1;
// A matrix attribute takes one location per column, so the next attribute starts after its last
// column.
constexpr GLuint ModelLocation = 2;        // four columns: 2..5
constexpr GLuint NormalMatrixLocation = 6; // three columns: 6..8
constexpr GLuint ColorLocation = 9;
} // namespace

const void* GpuMesh::Offset(std::size_t bytes)
{
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

GpuMesh::GpuMesh(const MeshData& data) : _indexCount(GLsizei(data.Indices.size()))
{
    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_vertices);
    glGenBuffers(1, &_indices);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.Vertices.size() * sizeof(MeshData::Vertex)), data.Vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(PositionLocation);
    glVertexAttribPointer(PositionLocation, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                          Offset(offsetof(MeshData::Vertex, Position)));
    glEnableVertexAttribArray(NormalLocation);
    glVertexAttribPointer(NormalLocation, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                          Offset(offsetof(MeshData::Vertex, Normal)));
    // Covers locations 2 to 9. Divisor 1 advances them once per instance instead of once per
    // vertex.
    for (GLuint location = ModelLocation; location <= ColorLocation; ++location)
    {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    // The vertex array records this binding, so it must be bound here, and drawing need not bind
    // the indices again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.Indices.size() * sizeof(std::uint16_t)), data.Indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh()
{
    glDeleteBuffers(1, &_indices);
    glDeleteBuffers(1, &_vertices);
    glDeleteVertexArrays(1, &_vertexArray);
}

void GpuMesh::DrawInstances(GLuint instances, int first, int count) const
{
    glBindVertexArray(_vertexArray);
    // Each pointer call below captures the buffer bound at that moment, so this has to come first.
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    // OpenGL ES 3.0 has no base instance: the batch's start goes into the attribute offsets instead.
    const std::size_t base = std::size_t(first) * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
    {
        // With first at 10, column 2 goes to location 4 and starts ten whole instances plus two
        // Vector4 into the buffer.
        glVertexAttribPointer(ModelLocation + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              Offset(base + offsetof(Instance, Model) + column * sizeof(Vector4)));
    }
    for (GLuint column = 0; column < 3; ++column)
    {
        glVertexAttribPointer(NormalMatrixLocation + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              Offset(base + offsetof(Instance, NormalMatrix) + column * sizeof(Vector3)));
    }
    glVertexAttribPointer(ColorLocation, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          Offset(base + offsetof(Instance, Color)));
    // The null pointer means the start of the bound index buffer, and the index type must match
    // the 16-bit indices uploaded.
    glDrawElementsInstanced(GL_TRIANGLES, _indexCount, GL_UNSIGNED_SHORT, nullptr, count);
    glBindVertexArray(0);
}
