#pragma once

#include <nlohmann/json.hpp>

#include <string>

class GameObject;
class TemplateLibrary;

// Where content values are being read: the file (for messages), the template root whose objects references name,
// and the library that template references load from. Messages read "<file>: <place>: <what was expected>".
struct FieldContext
{
    std::string File;
    const GameObject* Root = nullptr;
    TemplateLibrary* Templates = nullptr;

    std::string Fail(const std::string& place, const std::string& what) const;
    // A short text of a JSON value for messages.
    static std::string Describe(const nlohmann::json& value);
};
