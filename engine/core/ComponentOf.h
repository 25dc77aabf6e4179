#pragma once

#include "engine/core/CloneMap.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <memory>
#include <type_traits>

template <typename T>
class FieldSet;

// A type whose content fields are described (`static void Describe(FieldSet<T>&)`, see FieldSet.h).
template <typename T>
concept DescribesFields = requires(FieldSet<T>& fields)
{
    T::Describe(fields);
};

// The per-frame hooks T declares itself or inherits from a class below Component: a hook that only Component declares
// has a member pointer of Component's type.
template <typename T>
constexpr std::uint8_t HooksDeclaredBy()
{
    using Hook = void (Component::*)();
    std::uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), Hook>)
    {
        hooks |= Component::UpdateHook;
    }
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Hook>)
    {
        hooks |= Component::FixedUpdateHook;
    }
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Hook>)
    {
        hooks |= Component::LateUpdateHook;
    }
    return hooks;
}

// The base of concrete components: supplies Clone() from the copy constructor of Derived, and maps the references
// among Derived's described fields onto the copy's objects.
template <typename Derived, typename Base = Component>
class ComponentOf : public Base
{
public:
    using Base::Base;

    std::uint8_t DefinedHooks() const override { return HooksDeclaredBy<Derived>(); }

    std::unique_ptr<Component> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

    void OnCloned(const CloneMap& map) override
    {
        Base::OnCloned(map);
        if constexpr (DescribesFields<Derived>)
        {
            FieldSet<Derived>::Of().Remap(static_cast<Derived&>(*this), map);
        }
    }
};
