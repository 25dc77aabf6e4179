/*
 * Drives the reward panel and its roulette by hand: a test puts the pointer on a tile, lets frames
 * pass and reads the multiplier and reward texts, the tiles' bounce and the log. The roulette
 * turns the tile's text into its current value, and the panel multiplies the standard 50 coins by
 * it. A value stays until another tile can be read, so the order in which a test visits the tiles
 * matters.
 */
#include "engine/core/Log.h"
#include "engine/ui/InputGroup.h"
#include "engine/ui/RectLayout.h"
#include "game/presentation/LevelCompleted.h"
#include "game/presentation/LinearRoulette.h"
#include "tests/game/presentation/HudRig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// Same order as the roulette's "tiles" in the template, with Overlap last.
constexpr std::string_view RouletteTiles[] = {"Tile1", "Tile2", "Tile3", "Tile4", "Overlap"};

// A completed level short of perfect, so that the completed screen with its reward panel is on screen.
class RewardScene
{
public:
    explicit RewardScene(const HudRig::Setup& setup = {}) : Rig(setup)
    {
        Rig.AddPinGroup(1);
        // Gives the pin group the frame it needs to report itself. Its one pin still stands when
        // the level is completed, which keeps the result short of perfect.
        Rig.Frames(1);
        Rig.Manager().LevelCompleted();
    }

    LinearRoulette& Roulette() { return Rig.Get<LinearRoulette>("LevelCompleted/Reward/Roulette"); }
    Animator& Pointer() { return Rig.Get<Animator>("LevelCompleted/Reward/Roulette/Pointer"); }
    // Puts the pointer's centre at x, on the tiles' row unless y says otherwise, and lets two frames pass: the panel
    // updates before the roulette within a frame, so its texts follow the roulette's value a frame later.
    void PointAt(float x, float y = 500.0f)
    {
        Rig.Get<RectLayout>("LevelCompleted/Reward/Roulette/Pointer").AnchoredPosition = Vector2(x, y);
        Rig.Frames(2);
    }
    // "X3 150": the multiplier text, then the larger reward.
    std::string Reward()
    {
        return Rig.Text("LevelCompleted/Reward/Times") + " " + Rig.Text("LevelCompleted/Reward/Win");
    }
    std::vector<std::string> Bouncing() { return Rig.Bouncing("LevelCompleted/Reward/Roulette", RouletteTiles); }

    HudRig Rig;
};
} // namespace

TEST(LevelCompletedTest, ShowsTheStandardRewardAndZeroUntilThePointerFirstLiesOnATile)
{
    RewardScene scene;
    ASSERT_EQ(scene.Rig.ShownScreens(), "LevelCompleted");
    scene.Rig.Frames(2);
    EXPECT_EQ(scene.Rig.Text("LevelCompleted/Reward/Standard"), "50");
    EXPECT_EQ(scene.Rig.Text("LevelCompleted/Reward/Enough"), "50 is enough");
    EXPECT_EQ(scene.Reward(), "X0 0");
    EXPECT_EQ(scene.Pointer().Speed, 1.0f) << "the screen's first frame starts the sweep";
    EXPECT_THAT(scene.Bouncing(), IsEmpty());
}

TEST(LevelCompletedTest, TheRewardFollowsTheTileUnderThePointerAndKeepsTheLastReadableOne)
{
    RewardScene scene;
    // columns: pointer x, the multiplier and reward texts (standardCoins 50)
    struct Row
    {
        float X;
        const char* Reward;
    };
    // The rows run in order on one scene, and some rely on the row before: 740 and 950 expect the
    // 10 read at 540. The last two lie on either side of a border. Tile1 comes first in the array
    // and would win at 240 if its right edge counted, so "X3" there shows that the edge belongs to
    // Tile2.
    const Row rows[] = {
        {140, "X2 100"},
        // "x3" and the later "x7" overlap here: the earlier tile in the array wins.
        {340, "X3 150"},
        {540, "X10 500"},
        // "1.5" keeps its full stop through the filter and is no whole number: the value stays.
        {740, "X10 500"},
        // Between tiles nothing changes.
        {950, "X10 500"},
        {239, "X2 100"},
        {240, "X3 150"},
    };
    LogCapture capture;
    for (const Row& row : rows)
    {
        scene.PointAt(row.X);
        EXPECT_EQ(scene.Reward(), row.Reward) << row.X;
    }
    // The value of the last row. The single error below shows that the two frames spent on "1.5"
    // made one report.
    EXPECT_EQ(scene.Roulette().currentValue, 3);
    EXPECT_THAT(capture.Errors(),
                ElementsAre("LinearRoulette \"Roulette\": the tile \"Tile4\" shows \"1.5\": \"1.5\" is not a whole "
                            "number; the value stays 10"));
}

TEST(LevelCompletedTest, AnUnreadableTileIsReportedOncePerVisitNotEveryFrame)
{
    RewardScene scene;
    scene.Rig.Get<Label>("LevelCompleted/Reward/Roulette/Tile1").Text = "bonus";
    LogCapture capture;
    scene.PointAt(140);
    // Together with the two frames of PointAt this is 32 frames on the same unreadable tile.
    scene.Rig.Frames(30);
    EXPECT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(scene.Reward(), "X0 0");
    // Tile2 sets the value to 3, and the failed second visit to Tile1 leaves it there, hence 3
    // times 50 at the end.
    scene.PointAt(340);
    scene.PointAt(140);
    EXPECT_EQ(capture.Errors().size(), 2u) << "coming back after a readable tile reports it again";
    EXPECT_EQ(scene.Reward(), "X3 150");
}

TEST(LevelCompletedTest, ATileWithNoDigitsLeftIsUnreadableFromTheFirstFrame)
{
    // tile texts that filter down to nothing: the first visit reports them, and the value stays
    for (const char* text : {"", "bonus", "x"})
    {
        // A new scene for each text, so that each starts from value 0 with nothing reported yet.
        RewardScene scene;
        scene.Rig.Get<Label>("LevelCompleted/Reward/Roulette/Tile1").Text = text;
        LogCapture capture;
        scene.PointAt(140);
        scene.Rig.Frames(5);
        // The message quotes the text twice: as the label shows it, then as the filter left it,
        // which is empty for all three.
        EXPECT_THAT(capture.Errors(),
                    ElementsAre(fmt::format("LinearRoulette \"Roulette\": the tile \"Tile1\" shows \"{}\": \"\" is not "
                                            "a whole number; the value stays 0",
                                            text)))
            << "text \"" << text << "\"";
        EXPECT_EQ(scene.Roulette().currentValue, 0);
    }
}

TEST(LevelCompletedTest, StoppingThePointerBouncesTheTileUnderItOrNoneBetweenTiles)
{
    RewardScene scene;
    LinearRoulette& roulette = scene.Roulette();
    scene.PointAt(540);
    // Moves off the row of tiles after reading 10. The value is kept while no tile lies under the
    // pointer, so the value and the bounce can differ.
    scene.PointAt(950);
    roulette.StopPointer();
    EXPECT_EQ(scene.Pointer().Speed, 0.0f);
    EXPECT_THAT(scene.Bouncing(), IsEmpty());
    EXPECT_EQ(roulette.currentValue, 10) << "the last tile passed";

    roulette.StartPointer();
    // Tile2 and Overlap both lie here; only the tile that gave the value may bounce.
    scene.PointAt(340);
    roulette.StopPointer();
    EXPECT_THAT(scene.Bouncing(), ElementsAre("Tile2"));
    EXPECT_EQ(roulette.currentValue, 3);

    roulette.StartPointer();
    EXPECT_EQ(scene.Pointer().Speed, 1.0f);
    EXPECT_THAT(scene.Bouncing(), IsEmpty());
}

TEST(LevelCompletedTest, ResetViewSweepsAgainAndTakesInputAndTheStandardChoiceIsAnnounced)
{
    RewardScene scene;
    LevelCompleted& panel = scene.Rig.Get<LevelCompleted>("LevelCompleted/Reward");
    int standardChoices = 0;
    panel.onCompleteWithCoins.AddListener([&standardChoices] { ++standardChoices; });
    // Brings the speed to 0 first, so that the 1 expected after ResetView can only come from a
    // restart.
    scene.Roulette().StopPointer();
    ASSERT_FALSE(scene.Rig.Get<InputGroup>("LevelCompleted/Reward").Interactable);

    panel.ResetView();
    EXPECT_EQ(scene.Pointer().Speed, 1.0f);
    EXPECT_TRUE(scene.Rig.Get<InputGroup>("LevelCompleted/Reward").Interactable);
    panel.GetStandardCoins();
    EXPECT_EQ(standardChoices, 1);
}

TEST(LevelCompletedTest, AHugeMultiplierHoldsTheRewardAtTheLargestWholeNumber)
{
    RewardScene scene;
    // The multiplier itself still fits an int, but 2000000000 times 50 is 100000000000, far above
    // 2147483647, where the reward is held.
    scene.Rig.Get<Label>("LevelCompleted/Reward/Roulette/Tile1").Text = "x2000000000";
    scene.PointAt(140);
    EXPECT_EQ(scene.Reward(), "X2000000000 2147483647");
}

TEST(LevelCompletedTest, MissingPartsOfThePanelAreReportedOnce)
{
    std::string hud =
        HudRig::Replaced(HudRig::Hud(), R"("roulette": "LevelCompleted/Reward/Roulette")", R"("roulette": null)");
    hud =
        HudRig::Replaced(hud, R"("winRewardCoinsText": "LevelCompleted/Reward/Win")", R"("winRewardCoinsText": null)");
    hud = HudRig::Replaced(hud, R"("pointerAnimator": "LevelCompleted/Reward/Roulette/Pointer")",
                           R"("pointerAnimator": null)");
    // Only the array element becomes null, so the list keeps its length and the report can name
    // index 3.
    hud = HudRig::Replaced(hud, R"("LevelCompleted/Reward/Roulette/Tile4")", "null");
    HudRig::Setup setup;
    setup.HudJson = hud;
    LogCapture capture;
    RewardScene scene(setup);
    // Ten more frames, in which a check made on each frame would repeat its report.
    scene.Rig.Frames(10);
    std::vector<std::string> panelErrors;
    for (const std::string& error : capture.Errors())
    {
        if (error.starts_with("LevelCompleted ") || error.starts_with("LinearRoulette "))
        {
            panelErrors.push_back(error);
        }
    }
    EXPECT_THAT(panelErrors, ElementsAre("LevelCompleted \"Reward\": winRewardCoinsText is not set",
                                         "LevelCompleted \"Reward\": roulette is not set",
                                         "LinearRoulette \"Roulette\": pointerAnimator is not set",
                                         "LinearRoulette \"Roulette\": tiles/3 is not set"));
    // The panel goes on writing its other texts without a roulette, taking the multiplier as 0.
    EXPECT_EQ(scene.Rig.Text("LevelCompleted/Reward/Times"), "X0");
}
