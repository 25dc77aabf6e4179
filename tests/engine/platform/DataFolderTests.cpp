/*
 * Runs DataFolder::Resolve against a table of --data-dir, XDG_DATA_HOME and HOME values and checks
 * either the created folder or the error. Each row gets its own temporary root, and its paths are
 * moved inside it so that the real home folder is not touched. ScopedVariable sets the two
 * environment variables for one row and restores them when the row ends.
 */
#include "engine/platform/DataFolder.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace
{
// Sets (or, for nullptr, unsets) an environment variable and puts back what it was when the object goes.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const char* value) : _name(name)
    {
        if (const char* old = std::getenv(name))
        {
            // Copied into a string, because the pointer from getenv may stop being valid once
            // setenv changes the variable.
            _old = old;
        }
        Set(value);
    }
    // A variable that was unset is unset again rather than left empty, since the two are different
    // states.
    ~ScopedVariable() { Set(_old ? _old->c_str() : nullptr); }
    // A copy would restore the variable a second time, possibly after another object had set it.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const char* value)
    {
        if (value != nullptr)
        {
            ::setenv(_name, value, 1);
        }
        else
        {
            ::unsetenv(_name);
        }
    }

    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* _name;
    std::optional<std::string> _old;
};
} // namespace

TEST(DataFolderTests, ResolvesInOrderAndCreatesTheFolder)
{
    // Columns: --data-dir, XDG_DATA_HOME, HOME (nullptr: not given or unset; a value starting with '/' is placed
    // inside the test's folder), the folder expected (same rule), the error expected instead.
    struct Case
    {
        const char* DataDir;
        const char* XdgDataHome;
        const char* Home;
        const char* ExpectedFolder;
        const char* ExpectedError;
    };
    // The first usable source wins: the option, then XDG_DATA_HOME, then HOME. An empty or
    // relative XDG_DATA_HOME is passed over, but an empty option is an error and does not fall
    // back.
    const Case cases[] = {
        {"/given", "/xdg", "/home", "/given", ""},
        {nullptr, "/xdg", "/home", "/xdg/pinroll", ""},
        {nullptr, nullptr, "/home", "/home/.local/share/pinroll", ""},
        {nullptr, "", "/home", "/home/.local/share/pinroll", ""},
        {nullptr, "relative/xdg", "/home", "/home/.local/share/pinroll", ""},
        {nullptr, nullptr, nullptr, nullptr, "neither XDG_DATA_HOME nor HOME is set; pass --data-dir"},
        {"", "/xdg", "/home", nullptr, "The data folder given with --data-dir is empty"},
        {"/file/data", "/xdg", "/home", nullptr, "Cannot create the data folder "},
        {nullptr, "/file", "/home", nullptr, "Cannot create the data folder "},
    };
    for (const Case& testCase : cases)
    {
        TempFolder root;
        // A regular file where a folder is needed makes creation fail for the rows that use /file.
        std::ofstream(root.Path() / "file") << "a regular file";
        auto place = [&](const char* value) -> std::optional<std::string>
        {
            if (value == nullptr)
            {
                return std::nullopt;
            }
            // A value without a leading slash stays as it is, so the relative and empty rows reach
            // Resolve unchanged.
            return value[0] == '/' ? root.Path().string() + value : value;
        };
        SCOPED_TRACE(testing::Message() << "data dir " << place(testCase.DataDir).value_or("(none)") << ", XDG "
                                        << place(testCase.XdgDataHome).value_or("(unset)") << ", HOME "
                                        << place(testCase.Home).value_or("(unset)"));
        std::optional<std::string> xdg = place(testCase.XdgDataHome);
        std::optional<std::string> home = place(testCase.Home);
        ScopedVariable xdgVariable("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
        ScopedVariable homeVariable("HOME", home ? home->c_str() : nullptr);
        // Stays without a value when the option is not given, which Resolve must tell apart from
        // an empty path.
        std::optional<std::filesystem::path> dataDir;
        if (auto given = place(testCase.DataDir))
        {
            dataDir = *given;
        }

        DataFolder::Result result = DataFolder::Resolve(dataDir);

        if (testCase.ExpectedFolder != nullptr)
        {
            EXPECT_EQ(result.Error, "");
            EXPECT_EQ(result.Path, std::filesystem::path(*place(testCase.ExpectedFolder)));
            EXPECT_TRUE(std::filesystem::is_directory(result.Path));
        }
        else
        {
            // Looks for a part of the message only, because the creation errors go on after the
            // text in the table.
            EXPECT_NE(result.Error.find(testCase.ExpectedError), std::string::npos) << result.Error;
            EXPECT_TRUE(result.Path.empty());
        }
    }
}
