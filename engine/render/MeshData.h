#pragma once

#include "engine/core/MathTypes.h"

#include <cstdint>
#include <vector>

// A triangle mesh in memory, ready for upload: vertices with unit normals, and three indices per triangle, each
// triangle counter-clockwise seen from the side its normals face.
struct MeshData
{
    struct Vertex
    {
        Vector3 Position;
        Vector3 Normal;
    };

    std::vector<Vertex> Vertices;
    std::vector<std::uint16_t> Indices;
};
