/*
 * Writes content folders to disk, runs the validator over them and compares the complete list of
 * messages it returns. Most tests start from the valid minimal content and overwrite or remove
 * files, so whatever is reported comes from that change. The matchers fix the number of messages
 * as well as their text, which catches both a missed fault and a duplicate report. The component
 * types are registered in the fixture's constructor, before any template is read.
 */
#include "game/scene/ContentValidator.h"

#include "tests/game/scene/ValidContent.h"

#include "engine/core/Resources.h"
#include "game/scene/GameComponents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace
{
class ContentValidatorTest : public ::testing::Test
{
protected:
    ContentValidatorTest() { GameComponents::Register(); }
};

TEST_F(ContentValidatorTest, TheShippedContentIsSound)
{
    // The macro has to expand to a string literal, because it is joined to the folder name at
    // compile time.
    EXPECT_THAT(ContentValidator::Validate(PINROLL_SOURCE_DIR "/content"), IsEmpty());
}

TEST_F(ContentValidatorTest, ReportsEveryBadFileOnceAndLeavesOtherReadersFilesAlone)
{
    ContentFolder folder;
    WriteValidContent(folder);
    folder.Write("Settings/GameSettings", R"({"BallSped": 1})");
    // A RoadChunk with neither end transforms nor a floor has no measurable length. That is
    // reported at its own root and again at /chunks/0 of Levels/One, which names it.
    folder.Write("Chunks/Middle", R"({"components": [{"type": "RoadChunk"}]})");
    folder.Write("Parts/Broken", R"({"children": [{"template": "Parts/Absent"}]})");
    // This file and the settings file below hold fields the validator is expected to pass over; a
    // fifth message would fail the match.
    folder.Write("Json/leaderboard", R"({"Items": ["Ann", "Bo"]})");
    folder.Write("GorvoGameKitSettings", R"({"Version": "1.0"})");
    // Read after the folder is set up, so the later comparison covers what Validate alone does to
    // the root.
    const std::filesystem::path root = Resources::Root();

    EXPECT_THAT(ContentValidator::Validate(folder.Root()),
                UnorderedElementsAre(HasSubstr("GameSettings.json: /: unknown field \"BallSped\""),
                                     HasSubstr("Middle.json: /: the length of the chunk template \"Chunks/Middle\""),
                                     HasSubstr("One.json: /chunks/0: the length of the chunk template"),
                                     HasSubstr("Broken.json: /children/0/template: template \"Parts/Absent\"")));
    EXPECT_EQ(Resources::Root(), root) << "the resource folder is put back";
}

TEST_F(ContentValidatorTest, FilesThatOnceEndedTheCheckAreReportedLikeAnyOther)
{
    ContentFolder folder;
    WriteValidContent(folder);
    // 1e309 is beyond the range of a double, so parsing itself fails, at column 15 where the
    // number starts.
    folder.Write("Settings/GameSettings", R"({"BallSpeed": 1e309})");
    std::string deep;
    // Each round adds 14 characters and opens two levels, an object and an array. After 512 rounds
    // 1024 levels are open over 7168 characters, so the brace at column 7169 is the first one
    // refused.
    for (int i = 0; i < 10000; ++i)
    {
        deep += R"({"children": [)";
    }
    deep += "{}";
    for (int i = 0; i < 10000; ++i)
    {
        deep += "]}";
    }
    folder.Write("Parts/Deep", deep);
    // The explicit length 3 keeps the NUL, which would otherwise end the literal at once. As
    // Middle does not parse, it is reported once and Levels/One, which names it, adds no message.
    folder.Write("Chunks/Middle", ContentFolder::FloorChunk(20) + std::string("\0{}", 3));

    EXPECT_THAT(ContentValidator::Validate(folder.Root()),
                UnorderedElementsAre(HasSubstr("GameSettings.json: line 1, column 15: not valid JSON: number overflow"),
                                     HasSubstr("Deep.json: line 1, column 7169: arrays and objects nest deeper"),
                                     HasSubstr("Middle.json: line 2, column 165: not valid JSON: a NUL byte")));
}

// The floor rows work out as follows. One tile of length 20 centred at z 2 runs from 2 - 10 = -8
// to 2 + 10 = 12. Two tiles of length 8 at -6 and 6 cover -10 to -2 and 2 to 10; together they are
// 16 long, so -8 to 8 is expected, and the gap in the middle pushes them outside it.
TEST_F(ContentValidatorTest, ChecksWhatLoadingLeavesToTheAuthor)
{
    // columns: file, its text, what the one message says
    const struct
    {
        const char* Path;
        // Two rows add a child to a floor chunk by replacing its last ']' with the new object and
        // a closing ']', which makes it /children/1.
        std::string Text;
        // The values 1e38, 3e38 and 1e30 all fit in a float, so those rows exercise bounds that
        // are tighter than the number type.
        const char* Says;
    } rows[] = {
        {"Chunks/Middle", R"({"components": [{"type": "RoadChunk"}], "children": [{"name": "Floor",
            "components": [{"type": "Floor", "FloorRenderers": ["Floor/Tile"]}], "children": [{"name": "Tile",
            "position": [0, 0, 2], "scale": [1.6, 0.2, 20], "components": [{"type": "MeshRenderer"}]}]}]})",
         "Middle.json: /: the origin is not at the middle of the chunk's length 20: its floor runs from z -8 to 12"},
        {"Chunks/Middle", R"({"components": [{"type": "RoadChunk"}], "children": [{"name": "Floor",
            "components": [{"type": "Floor", "FloorRenderers": ["Floor/Near", "Floor/Far"]}], "children": [
            {"name": "Near", "position": [0, 0, -6], "scale": [1, 1, 8], "components": [{"type": "MeshRenderer"}]},
            {"name": "Far", "position": [0, 0, 6], "scale": [1, 1, 8], "components": [{"type": "MeshRenderer"}]}]}]})",
         "its floor runs from z -10 to 10; expected -8 to 8, without gaps between its tiles"},
        {"Chunks/Finish", R"({"components": [{"type": "RoadChunk", "_startTransform": "S", "_endTransform": "E"}],
            "children": [{"name": "S", "position": [0, 0, -5]}, {"name": "E", "position": [0, 0, 7]},
              {"name": "Area", "tag": "Final", "components": [{"type": "FinalChunk", "_ballPosition": "Area/Launch"},
                {"type": "BoxCollider", "IsTrigger": true}], "children": [{"name": "Launch"}]}]})",
         "Finish.json: /components/0: the origin is not at the middle of the chunk's length: _startTransform is at "
         "z -5 and _endTransform at z 7"},
        {"Chunks/Middle",
         ContentFolder::FloorChunk(20).replace(
             ContentFolder::FloorChunk(20).rfind(']'), 1,
             R"(, {"name": "Gate", "tag": "Final", "components": [{"type": "BoxCollider",
                                 "IsTrigger": true}]}])"),
         "Middle.json: /: the object \"Gate\" is tagged \"Final\"; expected it to carry a FinalChunk"},
        {"UI/Screens", R"({"components": [{"type": "UI"}], "children": [{"name": "Tile", "scale": [1e38, 1, 1]}]})",
         "Screens.json: /children/0: the object \"Tile\": its scale is out of bounds"},
        {"UI/Screens",
         R"({"components": [{"type": "UI"}], "children": [{"name": "Pointer",
            "components": [{"type": "RectLayout", "SizeDelta": [3e38, 10]}]}]})",
         "Screens.json: /children/0: the object \"Pointer\": its RectLayout is out of bounds"},
        {"Chunks/Middle",
         ContentFolder::FloorChunk(20).replace(ContentFolder::FloorChunk(20).rfind(']'), 1,
                                               R"(, {"name": "Far", "position": [0, 1e30, 0]}])"),
         "Middle.json: /children/1: the object \"Far\": its position is out of bounds"},
        {"Levels/One", R"({"initialChunk": "Chunks/Start", "chunks": ["Chunks/Middle"]})",
         "One.json: /finishChunk: expected the resource path of a RoadChunk template, found none"},
    };
    for (const auto& row : rows)
    {
        // A fresh folder for each row keeps one row's fault out of the next.
        ContentFolder folder;
        WriteValidContent(folder);
        folder.Write(row.Path, row.Text);
        EXPECT_THAT(ContentValidator::Validate(folder.Root()), ElementsAre(HasSubstr(row.Says))) << row.Path;
    }
}

TEST_F(ContentValidatorTest, AFolderWithoutScreensIsReported)
{
    ContentFolder folder;
    WriteValidContent(folder);
    // The rest of the content stays valid, so the single message can only come from the absent
    // screens.
    folder.Remove("UI/Screens");
    EXPECT_THAT(ContentValidator::Validate(folder.Root()),
                ElementsAre(HasSubstr("Screens.json: /: the file is missing; expected the screens")));
}

TEST_F(ContentValidatorTest, AMissingFolderIsOneMessage)
{
    EXPECT_THAT(ContentValidator::Validate("/nonexistent/pinroll-content"),
                UnorderedElementsAre(HasSubstr("/nonexistent/pinroll-content: not a content folder")));
}
} // namespace
