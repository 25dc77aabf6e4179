#pragma once

#include "engine/core/GameObject.h"

// Stands in for the menu's start button until the screens exist: the first press in Menu starts the level. It must
// update before the InputManager, which then sees that press as the start of a drag in the Game state.
class PressToStart : public ComponentOf<PressToStart>
{
public:
    void Update() override;
};
