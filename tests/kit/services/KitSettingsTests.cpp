/*
 * Checks how modules map to names and folders, and how the kit's version is read from its settings
 * resource. Installed modules are found by looking for folders under the current directory, while
 * the version passes through the GorvoGameKitSettings resource and can be replaced in memory.
 * Failures show up as log lines, so a LogCapture placed around the calls is part of many checks.
 * The current directory and the resource root belong to the whole process, so the tests that set
 * them directly also put the old value back.
 */
#include "kit/services/GorvoGameKitSettings.h"
#include "kit/services/ModuleHelper.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/game/ContentFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using GorvoGameKit::GorvoGameKitSettings;
using GorvoGameKit::Module;
using GorvoGameKit::ModuleHelper;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace
{
TEST(ModuleHelperTests, NamesAndFoldersFollowTheTable)
{
    // columns: module, display name, folder under Assets/GorvoGameKit/
    struct Row
    {
        Module Member;
        const char* Name;
        const char* Folder;
    };
    const Row rows[] = {
        {Module::Core, "Core", "Core"},
        {Module::AppTrackingTrasparency, "App Tracking Transparency", "AppTrackingTransparency"},
        {Module::Ads, "Ads", "Ads"},
        {Module::FirebaseAnalytics, "Firebase Analytics", "Firebase"},
        {Module::FacebookAnalytics, "Facebook Analytics", "Facebook"},
        {Module::RemoteConfig, "Remote Config", "Firebase/RemoteConfig"},
        {Module::Messaging, "Messaging", "Firebase/Messaging"},
        {Module::Crashlytics, "Crashlytics", "Firebase/Crashlytics"},
        {Module::Rating, "Rating", "Rating"},
        {Module::Offline, "Offline", "Offline"},
        {Module::UI, "UI", "UI"},
    };
    // One capture spans the whole table, so a single row that reaches the error log fails the
    // check after the loop.
    LogCapture capture;
    for (const Row& row : rows)
    {
        EXPECT_EQ(ModuleHelper::GetName(row.Member), row.Name);
        EXPECT_EQ(ModuleHelper::GetPath(row.Member), std::string("Assets/GorvoGameKit/") + row.Folder);
    }
    EXPECT_THAT(capture.Lines(), IsEmpty());
}

TEST(ModuleHelperTests, AValueOutsideTheTableLogsAndGivesTheEmptyText)
{
    // The table above has eleven modules, so 11 is the first value past a zero-based list of that
    // length and -1 lies just before it.
    for (const int value : {11, -1})
    {
        // A new capture for each value lets the exact match count two lines, one from GetName and
        // one from GetPath.
        LogCapture capture;
        EXPECT_EQ(ModuleHelper::GetName(static_cast<Module>(value)), "");
        EXPECT_EQ(ModuleHelper::GetPath(static_cast<Module>(value)), "");
        EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"Handled module case!", "Handled module case!"}));
    }
}

TEST(ModuleHelperTests, InstalledModulesAreTheFoldersPresentInTheWorkingDirectory)
{
    TempFolder project;
    const std::filesystem::path previous = std::filesystem::current_path();
    // Module folders are looked up by relative path, so the process moves into an empty project
    // folder first.
    std::filesystem::current_path(project.Path());
    EXPECT_THAT(ModuleHelper::GetInstalledModules(), IsEmpty()) << "an installed app has no module folders";

    std::filesystem::create_directories("Assets/GorvoGameKit/Firebase");
    std::filesystem::create_directories("Assets/GorvoGameKit/Core");
    // A file of a module's name is not its folder.
    std::ofstream("Assets/GorvoGameKit/Ads") << "not a folder";
    // The result is kept in a local so that the old directory is back before the check, and before
    // project goes out of scope.
    const std::vector<Module> installed = ModuleHelper::GetInstalledModules();
    std::filesystem::current_path(previous);
    // Core comes first although its folder was made second. The Firebase folder alone does not
    // bring in Remote Config, Messaging or Crashlytics, whose folders lie deeper.
    EXPECT_THAT(installed, ElementsAre(Module::Core, Module::FirebaseAnalytics));
}

TEST(GorvoGameKitSettingsTests, TheShippedSettingsCarryTheVersionThatPinrollReports)
{
    const std::filesystem::path previous = Resources::Root();
    Resources::SetRoot(PINROLL_SOURCE_DIR "/content");
    // EXPECT rather than ASSERT lets the test run on after a mismatch, so the root is still
    // restored.
    EXPECT_EQ(GorvoGameKitSettings::Version(), PINROLL_VERSION);
    Resources::SetRoot(previous);
}

TEST(GorvoGameKitSettingsTests, BlankVersionsReadAsUnknownAndOthersComeBackAsStored)
{
    ContentFolder content;
    content.Write("GorvoGameKitSettings", R"({"version": "3.0"})");
    // columns: stored version, what Version reads
    struct Row
    {
        const char* Stored;
        const char* Read;
    };
    // The padded " 1.2 " shows that blanks decide only whether a version counts as unknown; they
    // are not trimmed from the result.
    const Row rows[] = {
        {"", "unknown"}, {"   ", "unknown"}, {" \t\n", "unknown"}, {" 1.2 ", " 1.2 "}, {"2.0", "2.0"},
    };
    for (const Row& row : rows)
    {
        GorvoGameKitSettings::SetVersion(row.Stored);
        EXPECT_EQ(GorvoGameKitSettings::Version(), row.Read) << '"' << row.Stored << '"';
    }
}

TEST(GorvoGameKitSettingsTests, MissingOrBrokenSettingsReadAsUnknownAndAreLoadedOnceTheyAreThere)
{
    ContentFolder content;
    {
        LogCapture capture;
        EXPECT_EQ(GorvoGameKitSettings::Instance(), nullptr);
        GorvoGameKitSettings::SetVersion("9.9");
        EXPECT_EQ(GorvoGameKitSettings::Version(), "unknown");
        // Instance, SetVersion and Version log one failure each, which makes three. The fatal
        // check also guards the index on the next line.
        ASSERT_EQ(capture.Errors().size(), 3u) << "every attempt tries again, and says why it failed";
        EXPECT_THAT(capture.Errors()[0], HasSubstr("Resource \"GorvoGameKitSettings\" not found"));
    }
    content.Write("GorvoGameKitSettings", "{\n  \"version\": 1.5\n}");
    {
        LogCapture capture;
        EXPECT_EQ(GorvoGameKitSettings::Version(), "unknown");
        EXPECT_THAT(capture.Errors(), ElementsAre(HasSubstr("GorvoGameKitSettings.json: /version: expected a text")));
    }
    content.Write("GorvoGameKitSettings", "{\n  \"version\": \"1.5\",\n}");
    {
        LogCapture capture;
        EXPECT_EQ(GorvoGameKitSettings::Version(), "unknown");
        EXPECT_THAT(capture.Errors(), ElementsAre(HasSubstr("line 3, column 1")));
    }
    content.Write("GorvoGameKitSettings", R"({"version": "1.5"})");
    LogCapture capture;
    EXPECT_EQ(GorvoGameKitSettings::Version(), "1.5");
    EXPECT_EQ(GorvoGameKitSettings::Instance(), GorvoGameKitSettings::Instance());
    EXPECT_THAT(capture.Lines(), IsEmpty());
}
} // namespace
