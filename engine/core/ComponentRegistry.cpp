/*
 * Holds the component kinds by name and turns authored calls into ones that can be run.
 * Registration fills one shared list through Add; ReadCall then checks a JSON call against that
 * list and against its target object, and yields a Call that Run can carry out later. Reading
 * reports the first problem found as a message with its place, while running reports nothing.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/FieldValue.h"

#include <fmt/format.h>

#include <algorithm>

std::vector<ComponentRegistry::Kind>& ComponentRegistry::Kinds()
{
    // Built on first use, so the list exists for the first registration however early that comes.
    static std::vector<Kind> kinds;
    return kinds;
}

void ComponentRegistry::Add(Kind kind)
{
    std::vector<Kind>& kinds = Kinds();
    const auto existing =
        std::find_if(kinds.begin(), kinds.end(), [&](const Kind& known) { return known.Name == kind.Name; });
    // Overwriting in place keeps names unique, which lets Find stop at the first match.
    if (existing != kinds.end())
    {
        *existing = std::move(kind);
        return;
    }
    kinds.push_back(std::move(kind));
}

// The pointer leads into the list itself: adding a new kind may move the entries, so don't keep it
// across a registration.
const ComponentRegistry::Kind* ComponentRegistry::Find(std::string_view name)
{
    for (const Kind& kind : Kinds())
    {
        if (kind.Name == name)
        {
            return &kind;
        }
    }
    return nullptr;
}

std::string ComponentRegistry::Names()
{
    // Sorts a copy, so messages read the same whatever the order of registration and the list
    // itself is left alone.
    std::vector<std::string> names;
    for (const Kind& kind : Kinds())
    {
        names.push_back(kind.Name);
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
    {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return joined;
}

void ComponentRegistry::Call::Run() const
{
    // Target and component are both looked up again at each run, since either may have gone since
    // the call was read.
    if (GameObject* target = Target.Get())
    {
        if (Component* component = Get(*target))
        {
            Invoke(*component);
        }
    }
}

std::optional<std::string> ComponentRegistry::ReadCall(const nlohmann::json& value, Call& out, const std::string& place,
                                                       const FieldContext& context)
{
    constexpr std::string_view Members[] = {"target", "component", "method"};
    constexpr std::string_view Expected = "expected a call object with the texts \"target\", \"component\" and "
                                          "\"method\"";
    if (!value.is_object())
    {
        return context.Fail(place, fmt::format("{}, found {}", Expected, FieldContext::Describe(value)));
    }
    // Unknown members are looked for before missing ones, so a misspelt "metod" is reported by its
    // own name and not as a missing "method".
    for (const auto& [key, member] : value.items())
    {
        if (std::find(std::begin(Members), std::end(Members), key) == std::end(Members))
        {
            return context.Fail(place, fmt::format("unknown member \"{}\"; {}", key, Expected));
        }
    }
    for (std::string_view key : Members)
    {
        if (!value.contains(key))
        {
            return context.Fail(place, fmt::format("no \"{}\"; {}", key, Expected));
        }
        if (!value[key].is_string())
        {
            return context.Fail(fmt::format("{}/{}", place, key),
                                fmt::format("expected a text, found {}", FieldContext::Describe(value[key])));
        }
    }
    // Taking a text by reference is sound from here on: the loop above has shown that all three
    // members are texts.
    const std::string& kindName = value["component"].get_ref<const std::string&>();
    const Kind* kind = Find(kindName);
    if (!kind)
    {
        return context.Fail(place + "/component",
                            fmt::format("unknown component \"{}\"; expected one of {}", kindName, Names()));
    }
    const std::string& methodName = value["method"].get_ref<const std::string&>();
    const auto method = std::find_if(kind->Methods.begin(), kind->Methods.end(),
                                     [&](const Method& known) { return known.Name == methodName; });
    if (method == kind->Methods.end())
    {
        // Listed in the order the kind holds its methods; an empty list selects the message that
        // there are none to call.
        std::string names;
        for (const Method& known : kind->Methods)
        {
            names += (names.empty() ? "" : ", ") + known.Name;
        }
        return context.Fail(
            place + "/method",
            names.empty()
                ? fmt::format("unknown method \"{}\": {} has no methods to call", methodName, kindName)
                : fmt::format("unknown method \"{}\" of {}; expected one of {}", methodName, kindName, names));
    }
    WeakRef<GameObject> target;
    if (auto error = FieldValue::Read(value["target"], target, place + "/target", context))
    {
        return error;
    }
    // Checked at reading so that a wrong target fails with a message; Run would pass over it
    // silently.
    if (!kind->Get(*target))
    {
        return context.Fail(place + "/target", fmt::format("the object \"{}\" has no {} component",
                                                           value["target"].get_ref<const std::string&>(), kindName));
    }
    // Written only after every check, so a failed read leaves the caller's call as it was. The
    // functions are copied, so the call does not depend on the kind's entry staying in place.
    out = Call{target, kind->Get, method->Invoke};
    return std::nullopt;
}
