/*
 * Builds object trees from JSON documents and keeps each finished one under its resource key, so a
 * second Load returns the same pointer. Load guards against cycles and deep chains with _loading,
 * the stack of keys being built, and hands the document to Build. Build makes the objects through
 * BuildObject and BuildChildren, which call each other down the tree, then adds the components,
 * then reads their fields. A placed template is loaded in full first and cloned into the tree. The
 * first error ends the work, and the unfinished tree is dropped without being stored.
 */
#include "engine/core/TemplateLibrary.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldValue.h"
#include "engine/core/Resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace
{
constexpr std::string_view ObjectMembers[] = {"name",     "tag",   "layer",      "active",   "position",
                                              "rotation", "scale", "components", "children", "template"};
// A placed template can be renamed and moved but takes no components or children here; its content
// comes from its own document.
constexpr std::string_view NestedMembers[] = {"template", "name",     "tag",      "layer",
                                              "active",   "position", "rotation", "scale"};

std::string Join(const auto& names)
{
    std::string joined;
    for (std::string_view name : names)
    {
        joined += fmt::format("{}{}", joined.empty() ? "" : ", ", name);
    }
    return joined;
}

// Name, tag, layer, active flag and placement: the members an object and a placed template share.
std::optional<std::string> ReadCommon(const nlohmann::json& description, GameObject& object, const std::string& place,
                                      const FieldContext& context)
{
    // An absent key leaves value as it was and is no error. The place grows by the key, as in
    // "/children/0/layer", so that a message points at the exact member.
    const auto read = [&](const char* key, auto& value) -> std::optional<std::string>
    {
        if (!description.contains(key))
        {
            return std::nullopt;
        }
        return FieldValue::Read(description[key], value, place + "/" + key, context);
    };
    // The object's present values serve as defaults. A copy of a placed template therefore keeps
    // its own tag or scale when the placing document does not mention them.
    std::string name = object.Name();
    std::string tag = object.Tag();
    int layer = object.Layer();
    bool active = object.ActiveSelf();
    Vector3 position = object.GetTransform().LocalPosition();
    Quaternion rotation = object.GetTransform().LocalRotation();
    Vector3 scale = object.GetTransform().LocalScale();
    // All seven reads run before the loop starts, and the first error in this order is returned.
    for (auto error : {read("name", name), read("tag", tag), read("layer", layer), read("active", active),
                       read("position", position), read("rotation", rotation), read("scale", scale)})
    {
        if (error)
        {
            return error;
        }
    }
    if (layer < 0 || layer > 31)
    {
        return context.Fail(place + "/layer", fmt::format("expected a layer from 0 to 31, found {}", layer));
    }
    // Nothing is written to the object until every member has been read and the layer checked, so
    // a failure leaves it as it was.
    object.SetName(name);
    object.SetTag(tag);
    object.SetLayer(layer);
    object.SetActive(active);
    object.GetTransform().SetLocalPositionAndRotation(position, rotation);
    object.GetTransform().SetLocalScale(scale);
    return std::nullopt;
}
} // namespace

TemplateLibrary& TemplateLibrary::Main()
{
    static TemplateLibrary library;
    return library;
}

// Frees the stored templates, so pointers that Load returned before must not be used afterwards.
void TemplateLibrary::Clear()
{
    _templates.clear();
    _loading.clear();
}

// The map is keyed by path, so finding an entry by its tree takes a walk over all of them,
// comparing addresses.
TemplateLibrary::Library::const_iterator TemplateLibrary::Locate(const Template& loaded) const
{
    return std::find_if(_templates.begin(), _templates.end(),
                        [&](const auto& entry) { return entry.second.Tree.get() == &loaded; });
}

std::string TemplateLibrary::PathOf(const Template& loaded) const
{
    const auto found = Locate(loaded);
    return found == _templates.end() ? std::string() : found->first;
}

// The number of object levels, the root included. A template this library does not hold counts as
// one level.
int TemplateLibrary::DepthOf(const Template& loaded) const
{
    const auto found = Locate(loaded);
    return found == _templates.end() ? 1 : found->second.Depth;
}

Result<const Template*> TemplateLibrary::Load(std::string_view path)
{
    const std::string key = Resources::Key(path);
    if (const auto found = _templates.find(key); found != _templates.end())
    {
        return static_cast<const Template*>(found->second.Tree.get());
    }
    // A template enters _templates only when it is complete, so one still being built is found
    // here. If a places b and b places a, _loading is a, b when a is asked for again, and the
    // message names both.
    if (std::find(_loading.begin(), _loading.end(), key) != _loading.end())
    {
        return Result<const Template*>::Failure(
            fmt::format("Template \"{}\" places itself (through {})", key, Join(_loading)));
    }
    // Each template that names another one loads it before going on, one call deeper each time.
    if (_loading.size() >= static_cast<std::size_t>(MaxDepth))
    {
        return Result<const Template*>::Failure(
            fmt::format("Template \"{}\": templates load one another more than {} deep", key, MaxDepth));
    }
    Result<std::filesystem::path> file = Resources::Resolve(key);
    if (!file)
    {
        return Result<const Template*>::Failure(file.Error());
    }
    Result<nlohmann::json> document = Resources::LoadJson(key);
    if (!document)
    {
        return Result<const Template*>::Failure(document.Error());
    }
    // The key stays on the stack just while Build runs and comes off on failure too. A failed
    // template is not stored, so a later Load tries it again.
    _loading.push_back(key);
    Result<const Template*> built = Build(document.Value(), key, file.Value().string());
    _loading.pop_back();
    return built;
}

// Stops at the first template that fails, though those loaded before it stay in the library. Files
// without the .json ending are passed over.
Result<std::vector<const Template*>> TemplateLibrary::LoadFolder(std::string_view folder)
{
    Result<std::vector<std::string>> files = Resources::List(folder);
    if (!files)
    {
        return Result<std::vector<const Template*>>::Failure(files.Error());
    }
    std::vector<const Template*> templates;
    for (const std::string& file : files.Value())
    {
        if (!file.ends_with(".json"))
        {
            continue;
        }
        Result<const Template*> loaded = Load(file);
        if (!loaded)
        {
            return Result<std::vector<const Template*>>::Failure(loaded.Error());
        }
        templates.push_back(loaded.Value());
    }
    return templates;
}

Result<const Template*> TemplateLibrary::Build(const nlohmann::json& document, const std::string& path,
                                               const std::string& file)
{
    // This context has no root, because the tree is still being made; the fields of components are
    // read later with one that has it.
    Building building{FieldContext{file, nullptr, this}, {}};
    const FieldContext& context = building.Context;
    if (!document.is_object())
    {
        return Result<const Template*>::Failure(
            context.Fail("", fmt::format("expected a template object, found {}", FieldContext::Describe(document))));
    }
    // The last part of the path is the name unless the document gives one: "ui/Button" makes
    // "Button".
    auto built = std::make_unique<Template>(std::filesystem::path(path).filename().string());
    if (auto error = BuildObject(document, built->Root(), "", 0, building))
    {
        return Result<const Template*>::Failure(*error);
    }
    // Components are added once every object exists, and their fields read once every component exists, so that
    // references may point anywhere in the template.
    std::vector<std::pair<Component*, const nlohmann::json*>> added;
    // Runs parallel to added: the place at index i belongs to the component at index i, so that
    // its errors name the right spot.
    std::vector<std::string> places;
    for (const PendingComponents& entry : building.Pending)
    {
        for (std::size_t i = 0; i < entry.Components->size(); ++i)
        {
            const nlohmann::json& description = (*entry.Components)[i];
            const std::string place = fmt::format("{}/components/{}", entry.Place, i);
            if (!description.is_object() || !description.contains("type") || !description["type"].is_string())
            {
                return Result<const Template*>::Failure(
                    context.Fail(place, "expected a component object with a \"type\" text"));
            }
            const std::string type = description["type"].get<std::string>();
            const ComponentRegistry::Kind* kind = ComponentRegistry::Find(type);
            if (!kind)
            {
                return Result<const Template*>::Failure(
                    context.Fail(place + "/type", fmt::format("unknown component \"{}\"; expected one of {}", type,
                                                              ComponentRegistry::Names())));
            }
            // Keeps a pointer into the document rather than a copy; the document outlives this
            // call, as Load holds it.
            added.emplace_back(&kind->Add(*entry.Object), &description);
            places.push_back(place);
        }
    }
    const FieldContext references{file, &built->Root(), this};
    for (std::size_t i = 0; i < added.size(); ++i)
    {
        // The lookup needs no check for null, since the same type was found when the component was
        // added.
        const ComponentRegistry::Kind* kind = ComponentRegistry::Find((*added[i].second)["type"].get<std::string>());
        if (auto error = kind->Read(*added[i].first, *added[i].second, places[i], references))
        {
            return Result<const Template*>::Failure(*error);
        }
    }
    // Taken before the move. Moving the unique_ptr does not move the Template, so the pointer
    // stays good for as long as the entry is stored.
    const Template* result = built.get();
    _templates.emplace(path, Stored{std::move(built), building.Depth});
    return result;
}

// Handles one object at the given level, where the root is level 0 and has an empty place. Its
// components are only queued, while its children are built at once.
std::optional<std::string> TemplateLibrary::BuildObject(const nlohmann::json& description, GameObject& object,
                                                        const std::string& place, int level, Building& building)
{
    const FieldContext& context = building.Context;
    if (!description.is_object())
    {
        return context.Fail(place, fmt::format("expected an object, found {}", FieldContext::Describe(description)));
    }
    for (const auto& [key, value] : description.items())
    {
        if (std::find(std::begin(ObjectMembers), std::end(ObjectMembers), key) == std::end(ObjectMembers))
        {
            return context.Fail(place,
                                fmt::format("unknown member \"{}\"; expected one of {}", key, Join(ObjectMembers)));
        }
    }
    // BuildChildren takes placed templates itself, so this member gets here only at the root. It
    // is among the known names so that this message appears instead of the one for an unknown
    // member.
    if (description.contains("template") && place.empty())
    {
        return context.Fail("/template", "a template's root cannot place another template; place it as a child");
    }
    if (auto error = ReadCommon(description, object, place, context))
    {
        return error;
    }
    if (description.contains("components"))
    {
        if (!description["components"].is_array())
        {
            return context.Fail(place + "/components", "expected an array of components");
        }
        // Queued before the children are visited, so the components of a parent are added before
        // those of its descendants.
        building.Pending.push_back({&object, &description["components"], place});
    }
    if (description.contains("children"))
    {
        return BuildChildren(description["children"], object, place + "/children", level, building);
    }
    return std::nullopt;
}

std::optional<std::string> TemplateLibrary::BuildChildren(const nlohmann::json& children, GameObject& parent,
                                                          const std::string& place, int level, Building& building)
{
    const FieldContext& context = building.Context;
    if (!children.is_array())
    {
        return context.Fail(place,
                            fmt::format("expected an array of objects, found {}", FieldContext::Describe(children)));
    }
    // A child whose subtree reaches depth levels from the template's root: counted, or refused when too deep.
    const auto reach = [&](const std::string& childPlace, int depth) -> std::optional<std::string>
    {
        // Depth counts levels with the root as 1, so a tree of exactly MaxDepth levels is
        // accepted. The largest value is stored with the template for those that place it.
        if (depth > MaxDepth)
        {
            return context.Fail(childPlace, fmt::format("objects nest deeper than {} levels", MaxDepth));
        }
        building.Depth = std::max(building.Depth, depth);
        return std::nullopt;
    };
    Scene& scene = parent.GetScene();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        const nlohmann::json& child = children[i];
        const std::string childPlace = fmt::format("{}/{}", place, i);
        if (child.is_object() && child.contains("template"))
        {
            for (const auto& [key, value] : child.items())
            {
                if (std::find(std::begin(NestedMembers), std::end(NestedMembers), key) == std::end(NestedMembers))
                {
                    return context.Fail(childPlace, fmt::format("unknown member \"{}\" of a placed template; expected "
                                                                "one of {}",
                                                                key, Join(NestedMembers)));
                }
            }
            // Reading the reference may load another template, which runs a whole Build before
            // this one goes on.
            const Template* nested = nullptr;
            if (auto error = FieldValue::ReadTemplate(child["template"], nested, childPlace + "/template", context))
            {
                return error;
            }
            // The placed root is one level below parent, and its own levels follow.
            if (auto error = reach(childPlace, level + 1 + DepthOf(*nested)))
            {
                return error;
            }
            // The copy comes with its components already filled in, so they are not queued in
            // Pending. The depth was checked first, so a tree that is too deep is refused before
            // it is copied.
            GameObject& copy = scene.Clone(nested->Root(), &parent.GetTransform());
            // Applied after cloning, so that the members given here override those of the placed
            // template.
            if (auto error = ReadCommon(child, copy, childPlace, context))
            {
                return error;
            }
            continue;
        }
        // A child of an object at level 0 is at level 1 and so reaches depth 2. A placed template
        // three levels deep in the same spot reaches 0 + 1 + 3 = 4.
        if (auto error = reach(childPlace, level + 2))
        {
            return error;
        }
        // The child has not been checked yet, hence the tests before its name is read; BuildObject
        // then rejects what is not an object. Without a text name, the child at index 3 is called
        // "Object3".
        GameObject& object = scene.CreateObject(child.is_object() && child.contains("name") && child["name"].is_string()
                                                    ? child["name"].get<std::string>()
                                                    : fmt::format("Object{}", i),
                                                &parent.GetTransform());
        if (auto error = BuildObject(child, object, childPlace, level + 1, building))
        {
            return error;
        }
    }
    return std::nullopt;
}
