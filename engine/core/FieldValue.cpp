/*
 * Covers the two lookups behind content references: a resource path becomes a loaded template, and
 * a path of child names becomes an object under the template root.
 */
#include "engine/core/FieldValue.h"

#include "engine/core/TemplateLibrary.h"

std::optional<std::string> FieldValue::ReadTemplate(const nlohmann::json& value, const Template*& out,
                                                    const std::string& place, const FieldContext& context)
{
    if (value.is_null())
    {
        out = nullptr;
        return std::nullopt;
    }
    if (!value.is_string())
    {
        return context.Fail(
            place, fmt::format("expected the resource path of a template, found {}", FieldContext::Describe(value)));
    }
    // A context that brings no library of its own falls back to the shared main one.
    TemplateLibrary& library = context.Templates ? *context.Templates : TemplateLibrary::Main();
    Result<const Template*> loaded = library.Load(value.get<std::string>());
    if (!loaded)
    {
        return context.Fail(
            place, fmt::format("template \"{}\" could not be loaded: {}", value.get<std::string>(), loaded.Error()));
    }
    out = loaded.Value();
    return std::nullopt;
}

const GameObject* FieldValue::FindObject(const FieldContext& context, const std::string& path)
{
    // Without a root even the empty path finds nothing, and Read then reports that the reference
    // names no object.
    if (!context.Root)
    {
        return nullptr;
    }
    if (path.empty() || path == ".")
    {
        return context.Root;
    }
    const Transform* found = context.Root->GetTransform().Find(path);
    return found ? &found->GetGameObject() : nullptr;
}
