/*
 * Builds the text in one pass over the active screens, writing a header line for each and then a
 * line for each object that the screen collects. Text works out the indentation and rectangle, and
 * AppendWidgets finishes the line from the object's components. Rectangles and usability come from
 * the same calls that the hit test and the widgets use, so the dump reflects the current layout
 * state.
 */
#include "engine/ui/UiDump.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"

#include <fmt/format.h>

#include <vector>

namespace
{
void AppendWidgets(std::string& out, const GameObject& object)
{
    // Every component is looked at, so an object with a button and a label gets both on its line,
    // in component order. Kinds not tested for, such as RectLayout, add nothing.
    for (const auto& component : object.Components())
    {
        if (const auto* button = dynamic_cast<const Button*>(component.get()))
        {
            out += button->IsInteractable() ? " button" : " button (not interactable)";
        }
        else if (const auto* slider = dynamic_cast<const Slider*>(component.get()))
        {
            out += fmt::format(" slider {:g} in {:g}..{:g}{}", slider->Value(), slider->MinValue, slider->MaxValue,
                               slider->IsInteractable() ? "" : " (not interactable)");
        }
        else if (const auto* label = dynamic_cast<const Label*>(component.get()))
        {
            // The ? format quotes and escapes the text, so a line break in a label does not split
            // the line.
            out += fmt::format(" text {:?}", label->Text);
        }
        else if (const auto* image = dynamic_cast<const RawImage*>(component.get()))
        {
            const Texture* texture = image->GetTexture().get();
            out += texture ? fmt::format(" image {}x{}", texture->Width(), texture->Height()) : " image";
        }
        else if (const auto* group = dynamic_cast<const InputGroup*>(component.get()))
        {
            out += group->Interactable ? " input group" : " input group (not interactable)";
        }
    }
}
} // namespace

std::string UiDump::Text(const Scene& scene)
{
    std::vector<Canvas*> canvases;
    Canvas::Collect(scene, canvases);
    if (canvases.empty())
    {
        return "no active screens\n";
    }
    std::string out;
    std::vector<const GameObject*> objects;
    for (const Canvas* canvas : canvases)
    {
        const GameObject& root = canvas->GetGameObject();
        out += fmt::format("screen {:?} sort order {} ({} x {} px, scale {:g})\n", root.Name(), canvas->SortOrder,
                           Canvas::ScreenRect().Width, Canvas::ScreenRect().Height, Canvas::ScaleFactor());
        objects.clear();
        canvas->CollectObjects(objects);
        for (const GameObject* object : objects)
        {
            // Root has depth 1 and its child depth 2, indented by 2 and 4 spaces. The walk stops
            // only at root, so each collected object must be root or lie below it.
            int depth = 1;
            for (const Transform* walk = &object->GetTransform(); walk != &root.GetTransform(); walk = walk->Parent())
            {
                ++depth;
            }
            const Rect rect = RectLayout::PixelRectOf(*object);
            // The empty string padded to a width of 2 * depth makes the indentation.
            out += fmt::format("{:{}}{:?} [{:g}, {:g}, {:g}, {:g}]", "", 2 * depth, object->Name(), rect.X, rect.Y,
                               rect.Width, rect.Height);
            AppendWidgets(out, *object);
            out += '\n';
        }
    }
    return out;
}
