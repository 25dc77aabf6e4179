#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <cstdint>

class Collider;

// Destroys every object of its chosen layers that enters its trigger volume, in every game state.
class TriggerRemover : public ComponentOf<TriggerRemover>
{
public:
    void OnTriggerEnter(Collider& other) override;

    // Content field: "_toBeRemoved", the list of layers (0 to 31) whose objects are destroyed.
    static void Describe(FieldSet<TriggerRemover>& fields);

private:
    // Bit n stands for layer n.
    std::uint32_t _toBeRemoved = 0;
};
