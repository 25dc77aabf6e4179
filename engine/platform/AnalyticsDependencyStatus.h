#pragma once

#include <optional>
#include <string_view>

// What the analytics backend's dependency check reports. Only Available lets the backend run.
enum class AnalyticsDependencyStatus
{
    Available,
    Missing,
    Disabled,
    UpdateRequired,
    Other,
};

// The status's name as the backend gives it in logs and takes it on the command line: "available", "missing",
// "disabled", "update-required", "other".
constexpr std::string_view NameOf(AnalyticsDependencyStatus status)
{
    switch (status)
    {
    case AnalyticsDependencyStatus::Available:
        return "available";
    case AnalyticsDependencyStatus::Missing:
        return "missing";
    case AnalyticsDependencyStatus::Disabled:
        return "disabled";
    case AnalyticsDependencyStatus::UpdateRequired:
        return "update-required";
    case AnalyticsDependencyStatus::Other:
        return "other";
    }
    return "unknown";
}

// The status with that exact name; nothing for any other text.
constexpr std::optional<AnalyticsDependencyStatus> ParseAnalyticsDependencyStatus(std::string_view name)
{
    for (auto status :
         {AnalyticsDependencyStatus::Available, AnalyticsDependencyStatus::Missing, AnalyticsDependencyStatus::Disabled,
          AnalyticsDependencyStatus::UpdateRequired, AnalyticsDependencyStatus::Other})
    {
        if (NameOf(status) == name)
        {
            return status;
        }
    }
    return std::nullopt;
}
