#pragma once

#include "engine/core/GameObject.h"
#include "game/core/LevelTheme.h"

// Shows the mesh of a level's theme on the ball and on the pins: Normal shows the normal mesh and hides the fruit mesh,
// Fruit the other way round. An absent mesh is skipped.
class ThemeMeshes
{
public:
    ThemeMeshes() = delete;

    // Any other theme value logs "Unhandled Theme" and changes nothing.
    static void Show(LevelTheme levelTheme, const WeakRef<GameObject>& normalMesh,
                     const WeakRef<GameObject>& fruitMesh);
};
