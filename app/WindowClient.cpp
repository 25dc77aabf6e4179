#include "app/WindowClient.h"

#ifdef __EMSCRIPTEN__
#include "app/SdlWindowClient.h"
#else
#include <dlfcn.h>
#include <fmt/format.h>

#include <system_error>
#endif

#ifndef __EMSCRIPTEN__
namespace
{
constexpr const char* ModuleName = "pinroll-window.so";
constexpr const char* EntryPoint = "PinrollOpenWindowClient";
using OpenFunction = void (*)(const WindowClient::Settings*, WindowClient::OpenResult*);

// Beside the executable, wherever it was built or copied to.
std::filesystem::path ModulePath()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(ModuleName) : executable.parent_path() / ModuleName;
}
} // namespace
#endif

WindowClient::OpenResult WindowClient::Open(const Settings& settings)
{
    OpenResult result;
#ifdef __EMSCRIPTEN__
    PinrollOpenWindowClient(&settings, &result);
#else
    // Functions are bound as they are first called, as for the libraries the executable starts with: SDL_mixer's many
    // dependencies would cost the first frame tens of milliseconds otherwise. The module stays loaded for the rest of
    // the process: objects it made may live until the very end.
    const std::filesystem::path path = ModulePath();
    void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    const auto open = module ? reinterpret_cast<OpenFunction>(dlsym(module, EntryPoint)) : nullptr;
    if (!open)
    {
        result.Problem = Failure::CannotStart;
        result.Error =
            fmt::format("The window's part of pinroll cannot be loaded, so nothing can be drawn: {}", dlerror());
        return result;
    }
    open(&settings, &result);
#endif
    return result;
}
