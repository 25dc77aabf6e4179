#include "engine/ui/Canvas.h"

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"

#include <algorithm>

float Canvas::ScaleFactor()
{
    return std::min(float(Screen::Width()) / ReferenceWidth, float(Screen::Height()) / ReferenceHeight);
}

Rect Canvas::ScreenRect()
{
    return Rect{0.0f, 0.0f, float(Screen::Width()), float(Screen::Height())};
}

void Canvas::Collect(const Scene& scene, std::vector<Canvas*>& out, bool includeInactive)
{
    const std::size_t first = out.size();
    for (const GameObject* root : scene.Roots())
    {
        root->GetComponentsInChildren(out, includeInactive);
    }
    // An insertion sort: stable, and unlike std::stable_sort it needs no buffer.
    for (std::size_t i = first + 1; i < out.size(); ++i)
    {
        Canvas* canvas = out[i];
        std::size_t slot = i;
        for (; slot > first && out[slot - 1]->SortOrder > canvas->SortOrder; --slot)
        {
            out[slot] = out[slot - 1];
        }
        out[slot] = canvas;
    }
}

void Canvas::CollectObjects(std::vector<const GameObject*>& out) const
{
    const GameObject& object = GetGameObject();
    if (!object.ActiveInHierarchy())
    {
        return;
    }
    out.push_back(&object);
    for (const Transform* child : object.GetTransform().Children())
    {
        CollectTree(child->GetGameObject(), out);
    }
}

void Canvas::CollectTree(const GameObject& object, std::vector<const GameObject*>& out)
{
    if (!object.ActiveInHierarchy() || object.GetComponent<Canvas>())
    {
        return;
    }
    out.push_back(&object);
    for (const Transform* child : object.GetTransform().Children())
    {
        CollectTree(child->GetGameObject(), out);
    }
}

void Canvas::Describe(FieldSet<Canvas>& fields)
{
    fields.Field("SortOrder", &Canvas::SortOrder);
}
