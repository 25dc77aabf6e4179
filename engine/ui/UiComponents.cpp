/*
 * Registers the UI component types with ComponentRegistry, each under a string literal that
 * matches its class name; the literal is separate from the type, so renaming a class leaves the
 * registered name unchanged.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"

void UiComponents::Register()
{
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<RectLayout>("RectLayout");
    ComponentRegistry::Register<Label>("Label");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<RawImage>("RawImage");
    ComponentRegistry::Register<InputGroup>("InputGroup");
}
