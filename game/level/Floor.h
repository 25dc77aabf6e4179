#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/MeshRenderer.h"

#include <vector>

// Lists the renderers that make up a chunk's floor, from which the chunk's length is measured.
class Floor : public ComponentOf<Floor>
{
public:
    std::vector<WeakRef<MeshRenderer>> FloorRenderers;

    static void Describe(FieldSet<Floor>& fields);
};
