#pragma once

#include "kit/services/Module.h"

#include <string>
#include <vector>

namespace GorvoGameKit
{
// Names the kit's modules, gives their folders in the project tree and tells which of them are present. Meant for
// tools that run in the project folder; an installed app has none of the folders.
class ModuleHelper
{
public:
    // The display name ("App Tracking Transparency"); a value outside the enumeration logs "Handled module case!" and
    // gives the empty text.
    static std::string GetName(Module module);
    // "Assets/GorvoGameKit/" and the module's folder ("Assets/GorvoGameKit/Firebase/RemoteConfig"); a value outside
    // the enumeration logs "Handled module case!" and gives the empty text.
    static std::string GetPath(Module module);
    // The modules whose folder exists, relative to the working directory, in ascending order.
    static std::vector<Module> GetInstalledModules();
};
} // namespace GorvoGameKit
