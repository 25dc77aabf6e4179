#pragma once

#include "engine/core/CloneMap.h"
#include "engine/core/Component.h"

#include <memory>

template <typename T>
class FieldSet;

// A type whose content fields are described (`static void Describe(FieldSet<T>&)`, see FieldSet.h).
template <typename T>
concept DescribesFields = requires(FieldSet<T>& fields)
{
    T::Describe(fields);
};

// The base of concrete components: supplies Clone() from the copy constructor of Derived, and maps the references
// among Derived's described fields onto the copy's objects.
template <typename Derived, typename Base = Component>
class ComponentOf : public Base
{
public:
    using Base::Base;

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
