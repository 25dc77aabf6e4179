#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The component kinds content may name ("type": "RoadChunk"), each with its described fields. Every layer registers
// its kinds once at start-up; registering a name again replaces the earlier kind.
class ComponentRegistry
{
public:
    struct Kind
    {
        std::string Name;
        std::function<Component&(GameObject&)> Add;
        std::function<std::optional<std::string>(Component&, const nlohmann::json&, const std::string&,
                                                 const FieldContext&)>
            Read;
    };

    template <typename T>
    requires DescribesFields<T>
    static void Register(std::string name)
    {
        Add({std::move(name), [](GameObject& object) -> Component& { return object.AddComponent<T>(); },
             [](Component& component, const nlohmann::json& object, const std::string& place,
                const FieldContext& context)
             {
                 return FieldSet<T>::Of().Read(static_cast<T&>(component), object, place, context, {"type"});
             }});
    }

    static const Kind* Find(std::string_view name);
    static std::string Names();

private:
    static void Add(Kind kind);
    static std::vector<Kind>& Kinds();
};
