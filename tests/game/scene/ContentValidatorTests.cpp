#include "game/scene/ContentValidator.h"

#include "tests/game/scene/ValidContent.h"

#include "engine/core/Resources.h"
#include "game/scene/GameComponents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    EXPECT_THAT(ContentValidator::Validate(PINROLL_SOURCE_DIR "/content"), IsEmpty());
}

TEST_F(ContentValidatorTest, ReportsEveryBadFileOnceAndLeavesOtherReadersFilesAlone)
{
    ContentFolder folder;
    WriteValidContent(folder);
    folder.Write("Settings/GameSettings", R"({"BallSped": 1})");
    folder.Write("Chunks/Middle", R"({"components": [{"type": "RoadChunk"}]})");
    folder.Write("Parts/Broken", R"({"children": [{"template": "Parts/Absent"}]})");
    folder.Write("Json/leaderboard", R"({"Items": ["Ann", "Bo"]})");
    folder.Write("GorvoGameKitSettings", R"({"Version": "1.0"})");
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
    folder.Write("Settings/GameSettings", R"({"BallSpeed": 1e309})");
    std::string deep;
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
    folder.Write("Chunks/Middle", ContentFolder::FloorChunk(20) + std::string("\0{}", 3));

    EXPECT_THAT(ContentValidator::Validate(folder.Root()),
                UnorderedElementsAre(HasSubstr("GameSettings.json: line 1, column 15: not valid JSON: number overflow"),
                                     HasSubstr("Deep.json: line 1, column 7169: arrays and objects nest deeper"),
                                     HasSubstr("Middle.json: line 2, column 165: not valid JSON: a NUL byte")));
}

TEST_F(ContentValidatorTest, AMissingFolderIsOneMessage)
{
    EXPECT_THAT(ContentValidator::Validate("/nonexistent/pinroll-content"),
                UnorderedElementsAre(HasSubstr("/nonexistent/pinroll-content: not a content folder")));
}
} // namespace
