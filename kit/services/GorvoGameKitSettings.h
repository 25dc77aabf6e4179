#pragma once

#include "engine/core/FieldSet.h"

#include <string>

namespace GorvoGameKit
{
// The kit's settings asset: a record read from the resource "GorvoGameKitSettings" (a JSON object,
// { "version": "0.1.0" }) that tells which version of the kit the app carries.
class GorvoGameKitSettings
{
public:
    static constexpr const char* DefaultVersion = "unknown";

    // The settings of the current content folder, loaded on first use and again after the folder changed. Null while
    // the resource is missing or broken: each failed load logs why, and the next call tries again.
    static GorvoGameKitSettings* Instance();

    // Instance's version; DefaultVersion when it is empty or only white space, or while there is no Instance. Other
    // texts come back as stored, spaces and all.
    static std::string Version();
    // Sets Instance's version for this run (the file is left as it is); does nothing while there is no Instance.
    static void SetVersion(std::string version);

    static void Describe(FieldSet<GorvoGameKitSettings>& fields);

private:
    static constexpr const char* GorvoGameKitSettingsFile = "GorvoGameKitSettings";

    std::string _version;
};
} // namespace GorvoGameKit
