/*
 * Runs Resources against a real folder tree in the system's temporary directory and checks both
 * what it loads and the exact wording of its refusals. The fixture writes a valid file, a
 * malformed one, a file outside the content folder and a link to it, then makes the content folder
 * the root. Since that root is set through a static call, each test's constructor sets it anew
 * before any load. Tests that need other contents write them into the same tree, which the
 * destructor deletes.
 */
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
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Tests within one process share the path, so each relies on the previous
        // destructor having removed it: create_symlink below throws if the link is already there.
        _root = fs::temp_directory_path() / ("pinroll-resources-" + std::to_string(::getpid()));
        fs::create_directories(_root / "content" / "Json");
        Write(_root / "content" / "Json" / "leaderboard.json", R"({"Items": ["Ann", "Bo"]})");
        Write(_root / "content" / "Json" / "broken.json", "{\n  \"Items\": [\n    \"Ann\",,\n  ]\n}");
        Write(_root / "secret.json", R"({"token": 1})");
        // By its path this file lies inside the content folder; only resolving the link shows that
        // its target does not.
        fs::create_symlink(_root / "secret.json", _root / "content" / "Json" / "escape.json");
        Resources::SetRoot(_root / "content");
    }
    ~ResourcesTest() override { fs::remove_all(_root); }

    // The temporary stream closes at the end of the statement, so the text is on disk when this
    // returns. An existing file is replaced, and a NUL inside the string is written like any other
    // character.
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
    // The names are relative to the root, keep their extension and come sorted. The link is listed
    // even though loading it is refused.
    EXPECT_EQ(listed.Value(),
              (std::vector<std::string>{"Json/broken.json", "Json/escape.json", "Json/leaderboard.json"}));
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheContentFolder)
{
    // An absolute path: appended to the root with the / operator of std::filesystem it would
    // replace the root altogether.
    const std::string outside = (_root / "secret.json").string();
    for (const std::string& path :
         {std::string("../secret.json"), std::string("Json/../../secret"), outside, std::string("Json/escape.json")})
    {
        Result<std::string> loaded = Resources::LoadText(path);
        EXPECT_FALSE(loaded) << path;
        EXPECT_NE(loaded.Error().find("content folder"), std::string::npos) << loaded.Error();
    }
}

TEST_F(ResourcesTest, RefusesFilesThatAreNotExactlyOneJsonValueWithTheirPlace)
{
    // 1025 opening brackets with a single closing one. The text is also unbalanced, but the depth
    // is what has to be reported, at the first bracket over the limit.
    const std::string tooDeep = std::string(Resources::MaxJsonDepth + 1, '[') + "]";
    // Each level is the five characters {"a": so the brace that opens level 1025 stands at column
    // 1024 * 5 + 1 = 5121.
    const std::string deepObjects = []
    {
        std::string text;
        for (int i = 0; i < 100000; ++i)
        {
            text += "{\"a\":";
        }
        return text + "1" + std::string(100000, '}');
    }();
    struct Row
    {
        // A std::string built with an explicit length, because a plain C string would end at the
        // NUL that two of the rows contain.
        std::string Json;
        const char* Message;
    };
    // file contents, expected part of the message after the file name
    const Row rows[] = {
        {"{\n  \"BallSpeed\": 1e309\n}", "json: line 2, column 16: not valid JSON: number overflow parsing '1e309'"},
        {"[-1e400]", "json: line 1, column 2: not valid JSON: number overflow parsing '-1e400'"},
        {std::string("{\"a\": 1}\0{\"b\": 2}", 17), "json: line 1, column 9: not valid JSON: a NUL byte"},
        {std::string("[1, \0 2]", 8), "json: line 1, column 5: not valid JSON: a NUL byte"},
        {"{\"a\": 1} 2",
         "json: line 1, column 10: not valid JSON: syntax error while parsing value - unexpected number"},
        {"{\"a\": tru}", "json: line 1, column 10: not valid JSON: syntax error while parsing value - invalid literal"},
        {"", "json: line 1, column 1: not valid JSON: syntax error while parsing value - unexpected end of input"},
        {tooDeep, "json: line 1, column 1025: arrays and objects nest deeper than 1024 levels"},
        {deepObjects, "json: line 1, column 5121: arrays and objects nest deeper than 1024 levels"},
    };
    // Numbers that overflow are placed at their first character: two spaces, the quoted name, a
    // colon and a space put 1e309 at column 16. A broken literal is placed where reading stopped,
    // so tru} gives the column of the brace.
    for (const Row& row : rows)
    {
        Write(_root / "content" / "Json" / "bad.json", row.Json);
        Result<nlohmann::json> loaded = Resources::LoadJson("Json/bad");
        ASSERT_FALSE(loaded) << row.Message;
        EXPECT_TRUE(loaded.Error().starts_with((_root / "content" / "Json" / "bad.json").string() + ": line"))
            << loaded.Error();
        EXPECT_NE(loaded.Error().find(row.Message), std::string::npos) << loaded.Error();
    }
}

TEST_F(ResourcesTest, NestingUpToTheLimitAndBracketsInTextsAreFine)
{
    // 1023 arrays around one object make exactly 1024 levels. The brackets inside the texts must
    // not count, and neither the escaped quote nor the escaped backslash before a closing quote
    // may confuse where a text ends.
    const int depth = Resources::MaxJsonDepth;
    Write(_root / "content" / "Json" / "deep.json",
          std::string(depth - 1, '[') + R"({"a": "[[{{\"[[", "b": "\\"})" + std::string(depth - 1, ']'));
    Result<nlohmann::json> loaded = Resources::LoadJson("Json/deep");
    ASSERT_TRUE(loaded) << loaded.Error();
    const nlohmann::json* inner = &loaded.Value();
    // Takes depth - 1 steps, one per array, and so ends on the object.
    for (int i = 1; i < depth; ++i)
    {
        inner = &(*inner)[0];
    }
    EXPECT_EQ((*inner)["a"], "[[{{\"[[");
    EXPECT_EQ((*inner)["b"], "\\");
}

TEST_F(ResourcesTest, APathWithANulByteIsRefusedRatherThanCutShort)
{
    // 21 characters of a valid path, the NUL and four more make 26. Cut at the NUL, the path would
    // name an existing file and load.
    Result<std::string> loaded = Resources::LoadText(std::string("Json/leaderboard.json\0.png", 26));
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Error().find("NUL byte"), std::string::npos) << loaded.Error();
}

TEST_F(ResourcesTest, ParseErrorsNameTheFileLineAndColumn)
{
    // The second comma of "Ann",, is the error: four spaces, five characters of text and the first
    // comma put it at column 11.
    Result<nlohmann::json> loaded = Resources::LoadJson("Json/broken");
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Error().find("broken.json: line 3, column 11"), std::string::npos) << loaded.Error();
    Result<nlohmann::json> missing = Resources::LoadJson("Json/absent");
    EXPECT_NE(missing.Error().find("not found"), std::string::npos) << missing.Error();
}
} // namespace

TEST_F(ResourcesTest, AFileLargerThanTheLimitIsRefusedBeforeAnyOfItIsRead)
{
    const fs::path file = _root / "content" / "Json" / "huge.json";
    Write(file, "[]");
    // A sparse file: as large as a content file may not be, without the bytes on disk.
    fs::resize_file(file, Resources::MaxFileBytes + 1);
    const Result<nlohmann::json> loaded = Resources::LoadJson("Json/huge");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.Error(), "Resource \"Json/huge\" is 4194305 bytes, more than the 4194304 a content file may hold");
    fs::resize_file(file, Resources::MaxFileBytes);
    // Read as text because resize_file fills the file with zero bytes after the brackets, which
    // LoadJson would refuse as NUL bytes.
    EXPECT_TRUE(Resources::LoadText("Json/huge")) << "the limit itself is allowed";
}
