#pragma once

// What the device's haptics can play. Callers test the flags before asking for a kind of pattern and fall back to the
// plain vibration when one is false.
struct HapticCapabilities
{
    bool VersionSupported = false;     // the platform version can play presets at all
    bool AdvancedRequirements = false; // amplitude and duration control: constant patterns and clips
    bool EmphasisAvailable = false;    // short transients
    bool EmphasisEmulated = false;     // transients can be rendered on this actuator
    bool LoopingAvailable = false;     // the clip player can loop a clip

    friend bool operator==(const HapticCapabilities&, const HapticCapabilities&) = default;
};
