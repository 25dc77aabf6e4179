#pragma once

#include <string>
#include <utility>

// The analytics backend's app handle: the backend owns it and hands it out once its dependencies are resolved.
class AnalyticsApp
{
public:
    explicit AnalyticsApp(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }

private:
    std::string _name;
};
