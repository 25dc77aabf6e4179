#pragma once

#include "engine/core/FieldSet.h"

#include <fmt/format.h>

#include <string>
#include <type_traits>

// Content fields of the physics components that must be positive (a mass, a radius, every axis of a size): a zero or
// negative value fails the load with a message, as a value of the wrong type does.
class PhysicsFields
{
public:
    template <typename T, typename V>
    static void Positive(FieldSet<T>& fields, std::string name, V T::*member)
    {
        fields.Custom(std::move(name),
                      [member](T& target, const nlohmann::json& value, const std::string& place,
                               const FieldContext& context) -> std::optional<std::string>
                      {
                          V read{};
                          if (auto error = FieldValue::Read(value, read, place, context))
                          {
                              return error;
                          }
                          if (!IsPositive(read))
                          {
                              return context.Fail(place, fmt::format("expected {}, found {}",
                                                                     std::is_same_v<V, float> ? "a positive number"
                                                                                              : "positive numbers",
                                                                     FieldContext::Describe(value)));
                          }
                          target.*member = read;
                          return std::nullopt;
                      });
    }

private:
    static bool IsPositive(float value) { return value > 0.0f; }
    static bool IsPositive(const Vector3& value) { return value.x > 0.0f && value.y > 0.0f && value.z > 0.0f; }
};
