#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

// One typed parameter of an analytics event as the backend takes it: a name and a text, integer or floating value.
class AnalyticsBackendParameter
{
public:
    using ValueType = std::variant<std::string, std::int64_t, double>;

    static AnalyticsBackendParameter Text(std::string name, std::string value)
    {
        return {std::move(name), std::move(value)};
    }
    static AnalyticsBackendParameter Integer(std::string name, std::int64_t value) { return {std::move(name), value}; }
    static AnalyticsBackendParameter Floating(std::string name, double value) { return {std::move(name), value}; }

    const std::string& Name() const { return _name; }
    const ValueType& Value() const { return _value; }

    friend bool operator==(const AnalyticsBackendParameter&, const AnalyticsBackendParameter&) = default;

private:
    AnalyticsBackendParameter(std::string name, ValueType value) : _name(std::move(name)), _value(std::move(value)) {}

    std::string _name;
    ValueType _value;
};
