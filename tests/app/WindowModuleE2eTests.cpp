// The window side is modules of its own beside the executable (pinroll-window.so, pinroll-audio.so): a headless run
// never loads them, nor SDL, OpenGL, X or SDL_mixer; a run that draws loads the window's, binds all of it, and says so
// in one line when it is missing.
#include "tests/app/PinrollProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace
{
// The shared libraries the dynamic loader opened for the run, at its start or later, as the loader names them.
std::set<std::string> LoadedLibraries(const std::string& output)
{
    std::set<std::string> libraries;
    const std::regex opened(R"(file=(\S+) \[)");
    for (auto match = std::sregex_iterator(output.begin(), output.end(), opened); match != std::sregex_iterator();
         ++match)
    {
        libraries.insert(std::filesystem::path((*match)[1].str()).filename().string());
    }
    return libraries;
}

// The window's libraries: the modules, SDL and SDL_mixer, the GL loaders and drivers, X and Wayland, sound servers.
std::set<std::string> WindowLibraries(const std::set<std::string>& libraries)
{
    const std::regex window(
        R"(pinroll-window|pinroll-audio|SDL|epoxy|^libGL|^libEGL|^libX|^libxcb|wayland|asound|pulse|fluidsynth)");
    std::set<std::string> found;
    std::copy_if(libraries.begin(), libraries.end(), std::inserter(found, found.end()),
                 [&](const std::string& name) { return std::regex_search(name, window); });
    return found;
}

const std::string Executable = PINROLL_EXECUTABLE;
} // namespace

class WindowModuleTest : public PinrollTestFixture
{
};

TEST_F(WindowModuleTest, AHeadlessRunLoadsNoneOfTheWindowsLibrariesAndARunThatDrawsLoadsThem)
{
    const PinrollRun headless =
        RunCommand("LD_DEBUG=files '" + Executable + "' --headless --autoplay --levels 1 " + DataDir());
    ASSERT_EQ(headless.Status, 0) << headless.Output;
    const std::set<std::string> headlessLibraries = LoadedLibraries(headless.Output);
    ASSERT_TRUE(headlessLibraries.contains("libsqlite3.so.0")) << headless.Output;
    EXPECT_EQ(WindowLibraries(headlessLibraries), std::set<std::string>{});

    const std::string screenshot = (_data / "frame.png").string();
    const PinrollRun drawing = RunCommand("LD_DEBUG=files '" + Executable + "' --headless --frames 2 --screenshot '" +
                                          screenshot + "' " + DataDir());
    ASSERT_EQ(drawing.Status, 0) << drawing.Output;
    const std::set<std::string> drawn = WindowLibraries(LoadedLibraries(drawing.Output));
    EXPECT_TRUE(drawn.contains("pinroll-window.so"));
    EXPECT_TRUE(drawn.contains("libSDL2-2.0.so.0"));
    EXPECT_TRUE(std::filesystem::is_regular_file(screenshot));
}

TEST_F(WindowModuleTest, EveryFunctionTheWindowModuleCallsIsThereWhenAllAreBoundAtOnce)
{
    // The module takes the engine from the executable: a part of it that the executable lacks would end a run the
    // first time the module called it. Binding everything when it loads finds such a gap in any run.
    const PinrollRun run = RunCommand("LD_BIND_NOW=1 '" + Executable + "' --headless --frames 2 --screenshot '" +
                                      (_data / "frame.png").string() + "' " + DataDir());
    EXPECT_EQ(run.Status, 0) << run.Output;
    EXPECT_EQ(run.Output.find("[error]"), std::string::npos) << run.Output;
}

TEST_F(WindowModuleTest, WithoutTheModuleARunThatDrawsEndsWithOneLineAndAHeadlessRunStillPlays)
{
    // The executable alone, copied where no module lies beside it.
    const std::filesystem::path alone = _data / "bin" / "pinroll";
    std::filesystem::create_directories(alone.parent_path());
    std::filesystem::copy_file(Executable, alone);
    const std::string data = "--data-dir '" + (_data / "saves").string() + "'";

    const PinrollRun drawing = RunCommand("'" + alone.string() + "' --headless --frames 2 --screenshot '" +
                                          (_data / "frame.png").string() + "' " + data);
    EXPECT_EQ(drawing.Status, 1);
    EXPECT_NE(drawing.Output.find("[error] The window's part of pinroll cannot be loaded, so nothing can be drawn: " +
                                  (alone.parent_path() / "pinroll-window.so").string()),
              std::string::npos)
        << drawing.Output;
    EXPECT_FALSE(std::filesystem::exists(_data / "frame.png"));

    const PinrollRun headless = RunCommand("'" + alone.string() + "' --headless --autoplay --levels 1 " + data);
    EXPECT_EQ(headless.Status, 0) << headless.Output;
    EXPECT_NE(headless.Output.find("attempt 1: LEVEL 1"), std::string::npos) << headless.Output;
}
