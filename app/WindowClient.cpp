#include "app/WindowClient.h"

#ifdef __EMSCRIPTEN__
#include "app/SdlWindowClient.h"
#else
#include <dlfcn.h>
#include <fmt/format.h>

#include <system_error>
#endif

WindowClient::OpenResult WindowClient::Open(const Settings& settings)
{
    OpenResult result;
#ifdef __EMSCRIPTEN__
    PinrollOpenWindowClient(&settings, &result);
#else
    using OpenFunction = void (*)(const Settings*, OpenResult*);
    std::string error;
    const auto open =
        reinterpret_cast<OpenFunction>(ModuleEntry("pinroll-window.so", "PinrollOpenWindowClient", error));
    if (!open)
    {
        result.Problem = Failure::CannotStart;
        result.Error = "The window's part of pinroll cannot be loaded, so nothing can be drawn: " + error;
        return result;
    }
    open(&settings, &result);
#endif
    return result;
}

#ifndef __EMSCRIPTEN__
void* WindowClient::ModuleEntry(const char* module, const char* entryPoint, std::string& error)
{
    std::error_code noPath;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", noPath);
    const std::filesystem::path path = noPath ? std::filesystem::path(module) : executable.parent_path() / module;
    // Functions are bound as they are first called, as for the libraries the executable starts with: binding all of
    // SDL's and SDL_mixer's at once would cost the first frame tens of milliseconds. The module stays loaded for the
    // rest of the process: objects it made may live until the very end.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    void* entry = handle ? dlsym(handle, entryPoint) : nullptr;
    if (!entry)
    {
        error = dlerror();
    }
    return entry;
}
#endif
