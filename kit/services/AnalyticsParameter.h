/*
 * Carries one event value as a name plus a text, a 64-bit integer or a double, fixed at
 * construction. AnalyticsKit reads entries through base pointers and picks the backend form by
 * dynamic_cast, so a new kind needs a branch there too: an entry that matches none is dropped
 * silently.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// A named, typed parameter of an analytics event. There is no common value accessor: the logger tests which of the
// three kinds it holds.
class AnalyticsParameter
{
public:
    class String;
    class Long;
    class Double;

    virtual ~AnalyticsParameter() = 0;

    const std::string& Name() const { return _name; }

protected:
    explicit AnalyticsParameter(std::string name) : _name(std::move(name)) {}

private:
    std::string _name;
};

// Even a pure virtual destructor needs a body, because the destructors of the derived kinds call
// it.
inline AnalyticsParameter::~AnalyticsParameter() = default;

class AnalyticsParameter::String final : public AnalyticsParameter
{
public:
    String(std::string name, std::string value) : AnalyticsParameter(std::move(name)), _value(std::move(value)) {}

    const std::string& Value() const { return _value; }

private:
    std::string _value;
};

class AnalyticsParameter::Long final : public AnalyticsParameter
{
public:
    Long(std::string name, std::int64_t value) : AnalyticsParameter(std::move(name)), _value(value) {}

    std::int64_t Value() const { return _value; }

private:
    std::int64_t _value;
};

class AnalyticsParameter::Double final : public AnalyticsParameter
{
public:
    Double(std::string name, double value) : AnalyticsParameter(std::move(name)), _value(value) {}

    double Value() const { return _value; }

private:
    double _value;
};
