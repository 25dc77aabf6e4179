#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace
{
class ResourcesTest : public ::testing::Test
{
protected:
    ResourcesTest()
    {
        _root = fs::temp_directory_path() / ("pinroll-resources-" + std::to_string(::getpid()));
        fs::create_directories(_root / "content" / "Json");
        Write(_root / "content" / "Json" / "leaderboard.json", R"({"Items": ["Ann", "Bo"]})");
        Write(_root / "content" / "Json" / "broken.json", "{\n  \"Items\": [\n    \"Ann\",,\n  ]\n}");
        Write(_root / "secret.json", R"({"token": 1})");
        fs::create_symlink(_root / "secret.json", _root / "content" / "Json" / "escape.json");
        Resources::SetRoot(_root / "content");
    }
    ~ResourcesTest() override { fs::remove_all(_root); }

    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    fs::path _root;
};

TEST_F(ResourcesTest, LoadsJsonWithOrWithoutItsExtension)
{
    for (const char* path : {"Json/leaderboard", "Json/leaderboard.json"})
    {
        Result<nlohmann::json> loaded = Resources::LoadJson(path);
        ASSERT_TRUE(loaded) << loaded.Error();
        EXPECT_EQ(loaded.Value()["Items"][1], "Bo");
    }
    Result<std::vector<std::string>> listed = Resources::List("Json");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed.Value(),
              (std::vector<std::string>{"Json/broken.json", "Json/escape.json", "Json/leaderboard.json"}));
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheContentFolder)
{
    const std::string outside = (_root / "secret.json").string();
    for (const std::string& path :
         {std::string("../secret.json"), std::string("Json/../../secret"), outside, std::string("Json/escape.json")})
    {
        Result<std::string> loaded = Resources::LoadText(path);
        EXPECT_FALSE(loaded) << path;
        EXPECT_NE(loaded.Error().find("content folder"), std::string::npos) << loaded.Error();
    }
}

TEST_F(ResourcesTest, ParseErrorsNameTheFileLineAndColumn)
{
    Result<nlohmann::json> loaded = Resources::LoadJson("Json/broken");
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Error().find("broken.json: line 3, column 11"), std::string::npos) << loaded.Error();
    Result<nlohmann::json> missing = Resources::LoadJson("Json/absent");
    EXPECT_NE(missing.Error().find("not found"), std::string::npos) << missing.Error();
}
} // namespace
