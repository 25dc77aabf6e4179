/*
 * Adds two kinds to the shared registry, which must happen before content naming them is read.
 */
#include "engine/core/CoreComponents.h"

#include "engine/core/Camera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/MeshRenderer.h"

void CoreComponents::Register()
{
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<Camera>("Camera");
}
