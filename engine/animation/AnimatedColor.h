#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/core/WeakRef.h"

#include <functional>
#include <typeindex>
#include <vector>

// The component colours that animation clips may animate: a MeshRenderer's material colour and the colour of a UI
// Label or RawImage from the start; another kind adds its own with Register (registering a kind again replaces it).
class AnimatedColor
{
public:
    template <typename T>
    static void Register(Vector4 T::*member)
    {
        Add(Of(member));
    }

    // The colour of the first component of object whose kind has one; owner is set to that component, so that the
    // pointer is used only while owner is alive. Null when no component of object has a colour.
    static Vector4* Find(GameObject& object, WeakRef<Component>& owner);

private:
    struct Kind
    {
        std::type_index Type;
        std::function<Vector4*(Component&)> Color;
    };

    template <typename T>
    static Kind Of(Vector4 T::*member)
    {
        return {typeid(T),
                [member](Component& component) -> Vector4*
                {
                    auto* match = dynamic_cast<T*>(&component);
                    return match ? &(match->*member) : nullptr;
                }};
    }

    static void Add(Kind kind);
    static std::vector<Kind>& Kinds();
};
