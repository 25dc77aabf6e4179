#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The component kinds content may name ("type": "RoadChunk"), each with its described fields and the methods content
// may call. Every layer registers its kinds once at start-up; registering a name again replaces the earlier kind.
class ComponentRegistry
{
public:
    // A method of a kind that content may call by name (FieldSet::Method).
    struct Method
    {
        std::string Name;
        std::function<void(Component&)> Invoke;
    };

    struct Kind
    {
        std::string Name;
        std::function<Component&(GameObject&)> Add;
        // The object's component of this kind, or null.
        std::function<Component*(GameObject&)> Get;
        std::function<std::optional<std::string>(Component&, const nlohmann::json&, const std::string&,
                                                 const FieldContext&)>
            Read;
        std::vector<Method> Methods;
    };

    // A method call authored in content, written
    //   {"target": "Panel/Roulette", "component": "LinearRoulette", "method": "StopPointer"}
    // where target is an object of the same template (a path, as other references are) that carries a component of
    // that kind.
    struct Call
    {
        WeakRef<GameObject> Target;
        std::function<Component*(GameObject&)> Get;
        std::function<void(Component&)> Invoke;

        // Calls the method on the target's component; a target or component that is gone is skipped.
        void Run() const;
    };

    template <typename T>
    requires DescribesFields<T>
    static void Register(std::string name)
    {
        std::vector<Method> methods;
        for (const auto& method : FieldSet<T>::Of().Methods())
        {
            methods.push_back({method.Name, [call = method.Call](Component& component)
                               {
                                   (static_cast<T&>(component).*call)();
                               }});
        }
        Add({std::move(name), [](GameObject& object) -> Component& { return object.AddComponent<T>(); },
             [](GameObject& object) -> Component* { return object.GetComponent<T>(); },
             [](Component& component, const nlohmann::json& object, const std::string& place,
                const FieldContext& context)
             { return FieldSet<T>::Of().Read(static_cast<T&>(component), object, place, context, {"type"}); },
             std::move(methods)});
    }

    static const Kind* Find(std::string_view name);
    static std::string Names();

    // Reads one authored call; an unknown kind or method, or a target without a component of the kind, fails with
    // one message.
    static std::optional<std::string> ReadCall(const nlohmann::json& value, Call& out, const std::string& place,
                                               const FieldContext& context);

private:
    static void Add(Kind kind);
    static std::vector<Kind>& Kinds();
};
