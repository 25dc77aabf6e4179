/*
 * Keeps one table of component types, each with a getter for its colour, and matches an object's
 * components against it to return a pointer straight into the component found.
 */
#include "engine/animation/AnimatedColor.h"

#include "engine/core/MeshRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"

#include <algorithm>

std::vector<AnimatedColor::Kind>& AnimatedColor::Kinds()
{
    // Built on first use, so a kind added during static initialisation still finds this list
    // ready.
    static std::vector<Kind> kinds = {Of(&MeshRenderer::Color), Of(&Label::Color), Of(&RawImage::Color)};
    return kinds;
}

void AnimatedColor::Add(Kind kind)
{
    std::vector<Kind>& kinds = Kinds();
    const auto known =
        std::find_if(kinds.begin(), kinds.end(), [&](const Kind& existing) { return existing.Type == kind.Type; });
    if (known != kinds.end())
    {
        *known = std::move(kind);
        return;
    }
    kinds.push_back(std::move(kind));
}

Vector4* AnimatedColor::Find(GameObject& object, WeakRef<Component>& owner)
{
    // Component order decides before kind order does.
    for (const auto& component : object.Components())
    {
        for (const Kind& kind : Kinds())
        {
            if (Vector4* color = kind.Color(*component))
            {
                owner = WeakRef<Component>(component.get());
                return color;
            }
        }
    }
    owner.Reset();
    return nullptr;
}
