/*
 * Looks up a module's display name and folder in one constant table, indexed by the module's
 * numeric value, so the rows must stand in the enumeration's order. The name and path queries
 * share a single range-checked lookup and turn its null into empty text. The scan for installed
 * modules counts through the table and tests each path on disk.
 */
#include "kit/services/ModuleHelper.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <iterator>

namespace GorvoGameKit
{
namespace
{
struct ModuleEntry
{
    const char* Name;
    const char* Folder;
};

// Indexed by the module's value.
constexpr ModuleEntry Modules[] = {
    {"Core", "Core"},
    {"App Tracking Transparency", "AppTrackingTransparency"},
    {"Ads", "Ads"},
    {"Firebase Analytics", "Firebase"},
    {"Facebook Analytics", "Facebook"},
    {"Remote Config", "Firebase/RemoteConfig"},
    {"Messaging", "Firebase/Messaging"},
    {"Crashlytics", "Firebase/Crashlytics"},
    {"Rating", "Rating"},
    {"Offline", "Offline"},
    {"UI", "UI"},
};

// Taken from the table, so an added row widens both the range check and the scan.
constexpr int ModuleCount = static_cast<int>(std::size(Modules));

const ModuleEntry* Find(Module module)
{
    const int value = static_cast<int>(module);
    if (value < 0 || value >= ModuleCount)
    {
        Log::Error("Handled module case!");
        return nullptr;
    }
    return &Modules[value];
}
} // namespace

std::string ModuleHelper::GetName(Module module)
{
    const ModuleEntry* entry = Find(module);
    return entry ? entry->Name : "";
}

std::string ModuleHelper::GetPath(Module module)
{
    const ModuleEntry* entry = Find(module);
    return entry ? std::string("Assets/GorvoGameKit/") + entry->Folder : "";
}

std::vector<Module> ModuleHelper::GetInstalledModules()
{
    std::vector<Module> installed;
    for (int value = 0; value < ModuleCount; ++value)
    {
        const Module module = static_cast<Module>(value);
        // With an error_code, a missing or unreadable folder counts as not installed instead of
        // throwing out of the scan.
        std::error_code error;
        if (std::filesystem::is_directory(GetPath(module), error))
        {
            installed.push_back(module);
        }
    }
    return installed;
}
} // namespace GorvoGameKit
