/*
 * Holds the table in docs/difficulty.md against the game. DocumentedTable parses the file anew on
 * each call; one test checks the numbers against each other and the level count without playing,
 * and a parameterized test replays each level and compares the results. The content is loaded once
 * per process and shared. A change to a level or to play that alters a result therefore needs the
 * document updated too.
 */
#include "game/autoplay/DifficultyTable.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/TemplateLibrary.h"
#include "game/scene/GameComponents.h"
#include "game/scene/GameContent.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
// A line of the table in docs/difficulty.md.
struct DocumentedRow
{
    // Counted from 1 as in the document, while the test parameter and PlayLevel count from 0.
    int Level;
    bool PassesWithoutInput;
    // One entry per skill, in the order of DifficultyTable::Skills. The pattern below reads
    // exactly three, so a change in the number of skills needs a change there as well.
    std::array<int, std::size(DifficultyTable::Skills)> Percent;
};

std::vector<DocumentedRow> DocumentedTable()
{
    std::vector<DocumentedRow> rows;
    std::ifstream file(PINROLL_SOURCE_DIR "/docs/difficulty.md");
    // Matches a line such as "| 3 | fails | 10 % | 45 % | 90 % |". Headings, prose and rows spaced
    // differently are skipped silently; a row lost that way shows up in the level count check.
    const std::regex line(R"(^\| (\d+) \| (passes|fails) \| (\d+) % \| (\d+) % \| (\d+) % \|$)");
    std::smatch match;
    for (std::string text; std::getline(file, text);)
    {
        if (std::regex_match(text, match, line))
        {
            rows.push_back({std::stoi(match[1].str()),
                            match[2].str() == "passes",
                            {std::stoi(match[3].str()), std::stoi(match[4].str()), std::stoi(match[5].str())}});
        }
    }
    return rows;
}

// The shipped content, loaded once for every test here.
GameContent& ShippedContent()
{
    // Declared before the content loaded through it, so at exit it is destroyed after that
    // content.
    static TemplateLibrary templates;
    static std::unique_ptr<GameContent> content = []
    {
        // Component kinds and the resource root have to be in place before Load reads the files.
        GameComponents::Register();
        Resources::SetRoot(PINROLL_SOURCE_DIR "/content");
        Result<std::unique_ptr<GameContent>> loaded = GameContent::Load(templates);
        EXPECT_TRUE(loaded) << loaded.Error();
        return loaded ? std::move(loaded.Value()) : nullptr;
    }();
    return *content;
}

TEST(DifficultyTableTest, TheDocumentedTableCoversEveryLevelAndKeepsItsPromises)
{
    const std::vector<DocumentedRow> rows = DocumentedTable();
    ASSERT_EQ(rows.size(), ShippedContent().LevelSequences().size()) << "one line per shipped level";
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const DocumentedRow& row = rows[i];
        EXPECT_EQ(row.Level, static_cast<int>(i) + 1);
        if (row.Level >= 2)
        {
            EXPECT_FALSE(row.PassesWithoutInput) << "level " << row.Level << " needs steering";
        }
        // The first level has no predecessor, so i > 0 keeps rows[i - 1] in bounds.
        for (std::size_t skill = 0; skill < row.Percent.size() && i > 0; ++skill)
        {
            const int before = rows[i - 1].Percent[skill];
            EXPECT_LE(row.Percent[skill], before)
                << "level " << row.Level << " is no easier than the one before at skill "
                << DifficultyTable::Skills[skill];
            // Together with the check above this allows a fall of 0 to 30 points: after 90 %, a
            // level may show 60 to 90.
            EXPECT_LE(before - row.Percent[skill], 30)
                << "level " << row.Level << " drops at most 30 points at skill " << DifficultyTable::Skills[skill];
        }
    }
    // Starts at 1 because each column is compared with the one to its left, which relies on Skills
    // rising from worst to best.
    for (std::size_t skill = 1; skill < std::size(DifficultyTable::Skills); ++skill)
    {
        for (const DocumentedRow& row : rows)
        {
            EXPECT_LE(row.Percent[skill - 1], row.Percent[skill])
                << "a better player does no worse, level " << row.Level;
        }
    }
}

// Each level played as the table was made: the same seeds, the same skills, the same outcome without input.
class DifficultyTableLevelTest : public ::testing::TestWithParam<int>
{
};

TEST_P(DifficultyTableLevelTest, TheLevelPlaysAsDocumented)
{
    const std::vector<DocumentedRow> rows = DocumentedTable();
    const int level = GetParam();
    ASSERT_LT(level, static_cast<int>(rows.size()));
    Screen::Set(1080, 1920);
    Log::SetQuiet(true);
    const DifficultyTable::Row played =
        DifficultyTable::PlayLevel(ShippedContent(), level, DifficultyTable::DefaultSeeds);
    Log::SetQuiet(false);
    EXPECT_EQ(played.PassedWithoutInput, rows[level].PassesWithoutInput) << "level " << level + 1 << " without input";
    for (std::size_t skill = 0; skill < played.Successes.size(); ++skill)
    {
        // Integer division drops the fraction, so the document must round down too: 2 successes
        // out of 3 would be 66, not 67. Multiplying first keeps the result from collapsing to 0.
        EXPECT_EQ(100 * played.Successes[skill] / DifficultyTable::DefaultSeeds, rows[level].Percent[skill])
            << "level " << level + 1 << " at skill " << DifficultyTable::Skills[skill] << "; played:\n"
            << DifficultyTable::Format({played}, DifficultyTable::DefaultSeeds);
    }
}

// One test per documented line, so that the levels play in parallel.
std::vector<int> DocumentedLevelIndices()
{
    // Runs while GoogleTest registers its tests, before any of them starts. If the document can't
    // be read, no level tests exist, and the count check in the first test has to report it.
    std::vector<int> indices;
    for (const DocumentedRow& row : DocumentedTable())
    {
        indices.push_back(row.Level - 1);
    }
    return indices;
}

// The name adds the 1 back, so index 2 runs as Level3, as in the document. GoogleTest requires
// unique names, so a level may be listed only once.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, DifficultyTableLevelTest, ::testing::ValuesIn(DocumentedLevelIndices()),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "Level" + std::to_string(info.param + 1); });
} // namespace
