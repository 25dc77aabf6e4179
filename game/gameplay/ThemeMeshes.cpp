/*
 * Switches a pair of meshes so that the one matching the theme is active and the other is not.
 */
#include "game/gameplay/ThemeMeshes.h"

#include "engine/core/Log.h"

namespace
{
void SetShown(const WeakRef<GameObject>& object, bool shown)
{
    if (object)
    {
        object->SetActive(shown);
    }
}
} // namespace

void ThemeMeshes::Show(LevelTheme levelTheme, const WeakRef<GameObject>& normalMesh,
                       const WeakRef<GameObject>& fruitMesh)
{
    switch (levelTheme)
    {
    case LevelTheme::Normal:
        SetShown(normalMesh, true);
        SetShown(fruitMesh, false);
        return;
    case LevelTheme::Fruit:
        SetShown(normalMesh, false);
        SetShown(fruitMesh, true);
        return;
    }
    // Both cases return, so only a value outside the enumerators gets here, with neither mesh
    // touched.
    Log::Error("Unhandled Theme");
}
