#pragma once

#include <string_view>

// The haptics device's ready-made patterns, from a tap for a selection to the heavy thud of an impact.
enum class HapticPresetType
{
    None,
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

// The member's name as written above, for logs and recordings.
constexpr std::string_view NameOf(HapticPresetType preset)
{
    switch (preset)
    {
    case HapticPresetType::None:
        return "None";
    case HapticPresetType::Selection:
        return "Selection";
    case HapticPresetType::Success:
        return "Success";
    case HapticPresetType::Warning:
        return "Warning";
    case HapticPresetType::Failure:
        return "Failure";
    case HapticPresetType::LightImpact:
        return "LightImpact";
    case HapticPresetType::MediumImpact:
        return "MediumImpact";
    case HapticPresetType::HeavyImpact:
        return "HeavyImpact";
    case HapticPresetType::RigidImpact:
        return "RigidImpact";
    case HapticPresetType::SoftImpact:
        return "SoftImpact";
    }
    return "Unknown";
}
