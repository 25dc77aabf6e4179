/*
 * Loads the settings record on demand and keeps one copy for the whole program, tied to the
 * content folder it came from. Version and SetVersion both go through Instance, so either may
 * trigger the load.
 */
#include "kit/services/GorvoGameKitSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace GorvoGameKit
{
namespace
{
struct LoadedSettings
{
    std::filesystem::path Root;
    std::unique_ptr<GorvoGameKitSettings> Settings;
};

// Built on the first call, so no start-up order between source files matters.
LoadedSettings& Loaded()
{
    static LoadedSettings loaded;
    return loaded;
}

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}
} // namespace

GorvoGameKitSettings* GorvoGameKitSettings::Instance()
{
    LoadedSettings& loaded = Loaded();
    if (loaded.Settings && loaded.Root == Resources::Root())
    {
        return loaded.Settings.get();
    }
    // Dropped before loading, so a failed load cannot leave another folder's settings in use.
    // Pointers from earlier Instance calls dangle from here on.
    loaded.Settings.reset();
    Result<nlohmann::json> document = Resources::LoadJson(GorvoGameKitSettingsFile);
    if (!document)
    {
        Log::Error("{}", document.Error());
        return nullptr;
    }
    auto settings = std::make_unique<GorvoGameKitSettings>();
    const FieldContext context{Resources::Resolve(GorvoGameKitSettingsFile).Value().string(), nullptr, nullptr};
    if (const std::optional<std::string> error =
            FieldSet<GorvoGameKitSettings>::Of().Read(*settings, document.Value(), "", context))
    {
        Log::Error("{}", *error);
        return nullptr;
    }
    // Stored only after a successful read; until then the empty Settings makes the next call load
    // again.
    loaded.Root = Resources::Root();
    loaded.Settings = std::move(settings);
    return loaded.Settings.get();
}

std::string GorvoGameKitSettings::Version()
{
    const GorvoGameKitSettings* settings = Instance();
    if (settings == nullptr || IsBlank(settings->_version))
    {
        return DefaultVersion;
    }
    return settings->_version;
}

void GorvoGameKitSettings::SetVersion(std::string version)
{
    if (GorvoGameKitSettings* settings = Instance())
    {
        // Lasts until Instance reloads, which replaces the whole record.
        settings->_version = std::move(version);
    }
}

void GorvoGameKitSettings::Describe(FieldSet<GorvoGameKitSettings>& fields)
{
    fields.Field("version", &GorvoGameKitSettings::_version);
}
} // namespace GorvoGameKit
