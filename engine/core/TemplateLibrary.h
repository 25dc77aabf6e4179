#pragma once

#include "engine/core/FieldContext.h"
#include "engine/core/Result.h"
#include "engine/core/Template.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Loads templates (object trees in JSON) from the content folder and keeps each one for the run of the app.
//
// A template file is one object:
//   { "name": "Chunk", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 0, 0] (Euler degrees), "scale": [1, 1, 1],
//     "components": [ { "type": "RoadChunk", "_endTransform": "End" } ],
//     "children": [ { "name": "End", "position": [0, 0, 10] },
//                   { "template": "PinGroups/Ten", "name": "Pins", "position": [0, 0, 2] } ] }
// Every member is optional. A child with "template" places a copy of that template, and may give it a name, tag,
// layer, active flag and placement. References in component fields name objects of the same template by their path
// of child names from its root ("" is the root).
//
// Loading is strict: the first problem stops the load of a file with one message naming the file, the place in it
// and what was expected.
class TemplateLibrary
{
public:
    // How many levels of objects a template may have, the objects of the templates it places included, and how many
    // templates may be loading one another at once. Scenes walk their object trees recursively; the bound keeps
    // every walk well inside the stack.
    static constexpr int MaxDepth = 256;

    // The library of the running app.
    static TemplateLibrary& Main();

    // The template at a resource path ("Chunks/GeneralChunks/Straight"); the same object on every call.
    Result<const Template*> Load(std::string_view path);
    // Every template of a resource folder, in name order.
    Result<std::vector<const Template*>> LoadFolder(std::string_view folder);
    // The resource path a loaded template came from.
    std::string PathOf(const Template& loaded) const;
    void Clear();

private:
    struct PendingComponents
    {
        GameObject* Object;
        const nlohmann::json* Components;
        std::string Place;
    };
    // One template file on its way to a Template.
    struct Building
    {
        FieldContext Context;
        std::vector<PendingComponents> Pending;
        // Levels of objects so far; the root alone is one.
        int Depth = 1;
    };
    struct Stored
    {
        std::unique_ptr<Template> Tree;
        int Depth;
    };
    using Library = std::map<std::string, Stored, std::less<>>;

    Result<const Template*> Build(const nlohmann::json& document, const std::string& path, const std::string& file);
    // level: how far object is below the template's root (0 for the root).
    std::optional<std::string> BuildObject(const nlohmann::json& description, GameObject& object,
                                           const std::string& place, int level, Building& building);
    std::optional<std::string> BuildChildren(const nlohmann::json& children, GameObject& parent,
                                             const std::string& place, int level, Building& building);
    Library::const_iterator Locate(const Template& loaded) const;
    int DepthOf(const Template& loaded) const;

    Library _templates;
    std::vector<std::string> _loading;
};
