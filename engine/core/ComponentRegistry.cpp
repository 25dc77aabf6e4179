#include "engine/core/ComponentRegistry.h"

#include <algorithm>

std::vector<ComponentRegistry::Kind>& ComponentRegistry::Kinds()
{
    static std::vector<Kind> kinds;
    return kinds;
}

void ComponentRegistry::Add(Kind kind)
{
    std::vector<Kind>& kinds = Kinds();
    const auto existing =
        std::find_if(kinds.begin(), kinds.end(), [&](const Kind& known) { return known.Name == kind.Name; });
    if (existing != kinds.end())
    {
        *existing = std::move(kind);
        return;
    }
    kinds.push_back(std::move(kind));
}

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
