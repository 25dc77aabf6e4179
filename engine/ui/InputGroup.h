#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

// Switches interaction off for every button and slider on its object and below it, while they stay shown (a screen
// that waits for an animation before it takes input). A group that is not interactable disables everything below
// it, whatever the groups further down say.
class InputGroup : public ComponentOf<InputGroup>
{
public:
    bool Interactable = true;

    // Whether the groups on object and on its ancestors let it be used; true when there is no group at all.
    static bool AllowsInteraction(const GameObject& object);

    static void Describe(FieldSet<InputGroup>& fields);
};
