#include "engine/animation/Animator.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiInput.h"
#include "game/presentation/AnimatorEventReceiver.h"
#include "game/presentation/FinalUI.h"
#include "game/presentation/LinearRoulette.h"
#include "game/presentation/MeterUI.h"
#include "game/presentation/UI.h"
#include "tests/game/core/GameSceneRig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using ::testing::ElementsAreArray;

// The pointers of the shipped screens are animation clips on their Transforms: the final meter's swing moves one
// pointer over the seven tiles and reports each tile as it reaches it, and the reward roulette's sweep carries its
// pointer over its tiles so that the value read from the tile under it changes as it goes, until the player taps the
// roulette's stop button.
namespace
{
struct MeterTile
{
    std::string_view Id;
    int Value;
};
constexpr MeterTile MeterTiles[] = {{"2xLeft", 2},  {"3xLeft", 3},  {"4xLeft", 4}, {"5x", 5},
                                    {"4xRight", 4}, {"3xRight", 3}, {"2xRight", 2}};
// One swing, out and back, from its start on the left tile.
constexpr std::string_view SwingOrder[] = {"3xLeft",  "4xLeft",  "5x", "4xRight", "3xRight", "2xRight",
                                           "3xRight", "4xRight", "5x", "4xLeft",  "3xLeft",  "2xLeft"};
constexpr std::string_view RouletteTiles[] = {"Tile1", "Tile2", "Tile3", "Tile4", "Tile5"};
const std::string Meter = "Final/Panel/Meter/";
const std::string Roulette = "LevelCompleted/Panel/Reward/Roulette/";

// The shipped game scene on a 1080 x 1920 screen, the level started.
class ShippedScreens
{
public:
    ShippedScreens()
    {
        Screen::Set(1080, 1920);
        Rig.Frames(1);
        Rig.Manager().StartLevel();
        Rig.Frames(1);
    }

    GameObject& Object(std::string_view path)
    {
        const UI* ui = Rig.Engine.ActiveScene().FindFirst<UI>();
        Transform* found = ui ? ui->GetTransform().Find(path) : nullptr;
        EXPECT_NE(found, nullptr) << path;
        return found ? found->GetGameObject() : *Rig.Engine.ActiveScene().Roots().front();
    }
    template <typename T>
    T& Get(std::string_view path)
    {
        T* component = Object(path).GetComponent<T>();
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }
    // The x of the pointer's pivot on the screen; parent is Meter or Roulette.
    float PointerX(const std::string& parent) { return Get<RectLayout>(parent + "Pointer").ScreenPosition().x; }
    // Whether the column of the tile's rectangle holds x (left edge in, right edge out).
    bool Spans(const std::string& parent, std::string_view tile, float x)
    {
        const Rect rect = RectLayout::PixelRectOf(Object(parent + std::string(tile)));
        return x >= rect.X && x < rect.X + rect.Width;
    }
    // Runs frames until the pointer lies on the tile, for at most one sweep.
    bool WaitForPointerOn(const std::string& parent, std::string_view tile)
    {
        for (int frame = 0; frame < 120 && !Spans(parent, tile, PointerX(parent)); ++frame)
        {
            Rig.Frames(1);
        }
        return Spans(parent, tile, PointerX(parent));
    }

    GameSceneRig Rig;
};
} // namespace

TEST(ShippedPointersTest, TheMeterPointerSwingsOverEveryTileAndReportsEachTileAsItReachesIt)
{
    ShippedScreens screens;
    screens.Rig.Manager().Final();
    screens.Rig.Manager().FinalPositionReached();
    std::vector<std::string> reached;
    screens.Get<AnimatorEventReceiver>(Meter + "Pointer")
        .OnAnimationEventReceived.AddListener([&reached](const AnimationEvent& event)
                                              { reached.push_back(event.StringParameter); });
    const MeterUI& meter = screens.Get<MeterUI>("Final/Panel/Meter");

    // Two swings and a little more: on every frame the tile under the pointer is the one last reported, and the
    // meter reads its multiplier.
    std::set<std::string_view> passed;
    for (int frame = 0; frame < 180; ++frame)
    {
        screens.Rig.Frames(1);
        const float x = screens.PointerX(Meter);
        const std::string_view last = reached.empty() ? MeterTiles[0].Id : std::string_view(reached.back());
        for (const MeterTile& tile : MeterTiles)
        {
            if (screens.Spans(Meter, tile.Id, x))
            {
                passed.insert(tile.Id);
                ASSERT_EQ(last, tile.Id) << "frame " << frame << ", pointer at x " << x;
                ASSERT_EQ(meter.CurrentMultiplier(), tile.Value) << "frame " << frame;
            }
        }
    }
    EXPECT_EQ(passed.size(), std::size(MeterTiles)) << "the swing reaches both ends of the meter";
    ASSERT_GE(reached.size(), 2 * std::size(SwingOrder));
    std::vector<std::string_view> expected;
    for (std::size_t i = 0; i < reached.size(); ++i)
    {
        expected.push_back(SwingOrder[i % std::size(SwingOrder)]);
    }
    EXPECT_THAT(std::vector<std::string_view>(reached.begin(), reached.end()), ElementsAreArray(expected));
}

TEST(ShippedPointersTest, ConfirmingFreezesTheMeterPointerOnItsTileWhichBouncesAndGivesTheMultiplier)
{
    ShippedScreens screens;
    screens.Rig.Manager().Final();
    screens.Rig.Manager().FinalPositionReached();
    std::vector<FinalMultiplier> confirmed;
    screens.Get<FinalUI>("Final").OnFinalConfirmed().AddListener([&confirmed](FinalMultiplier multiplier)
                                                                 { confirmed.push_back(multiplier); });
    // The player presses while the pointer lies on the right-hand 4x tile.
    ASSERT_TRUE(screens.WaitForPointerOn(Meter, "4xRight"));
    const float stoppedAt = screens.PointerX(Meter);
    ASSERT_TRUE(screens.Get<Button>("Final/Panel/ConfirmButton").Click());
    screens.Rig.Frames(1);

    EXPECT_THAT(confirmed, ElementsAreArray({FinalMultiplier::X4}));
    EXPECT_EQ(screens.PointerX(Meter), stoppedAt);
    const int bounce = Animator::StringToHash("bounce");
    for (const MeterTile& tile : MeterTiles)
    {
        EXPECT_EQ(screens.Get<Animator>(Meter + std::string(tile.Id)).GetBool(bounce), tile.Id == "4xRight") << tile.Id;
    }
}

TEST(ShippedPointersTest, TheRoulettePointerSweepsOverEveryTileAndTheRewardFollowsItUntilTheStopButtonIsTapped)
{
    ShippedScreens screens;
    screens.Rig.Manager().LevelCompleted();
    screens.Rig.Frames(1);
    ASSERT_TRUE(screens.Object("LevelCompleted").ActiveSelf()) << "no pin is down, so the level is not perfect";
    LinearRoulette& roulette = screens.Get<LinearRoulette>("LevelCompleted/Panel/Reward/Roulette");

    // One sweep (2 s) and a little more: the values in the order the pointer meets them, from the middle tile.
    std::vector<int> readings;
    std::set<std::string> shownMultipliers;
    std::set<std::string_view> passed;
    for (int frame = 0; frame < 120; ++frame)
    {
        screens.Rig.Frames(1);
        if (readings.empty() || readings.back() != roulette.currentValue)
        {
            readings.push_back(roulette.currentValue);
        }
        shownMultipliers.insert(screens.Get<Label>("LevelCompleted/Panel/Reward/Times").Text);
        const float x = screens.PointerX(Roulette);
        for (std::string_view tile : RouletteTiles)
        {
            if (screens.Spans(Roulette, tile, x))
            {
                passed.insert(tile);
            }
        }
    }
    EXPECT_THAT(readings, ElementsAreArray({4, 3, 2, 3, 4, 3, 2, 3, 4}));
    EXPECT_EQ(shownMultipliers, (std::set<std::string>{"X2", "X3", "X4"}));
    EXPECT_EQ(passed.size(), std::size(RouletteTiles)) << "the sweep reaches both ends of the row";

    // The player taps the roulette (its stop button lies over it) while the pointer is on a tile: the pointer
    // stays, the value and the reward stay, and that tile alone bounces.
    ASSERT_TRUE(screens.WaitForPointerOn(Roulette, "Tile2"));
    const Rect row = RectLayout::PixelRectOf(screens.Object("LevelCompleted/Panel/Reward/Roulette"));
    const Vector2 tap(row.X + row.Width / 2.0f, row.Y + row.Height / 2.0f);
    UiInput::Process(screens.Rig.Engine.ActiveScene(), PointerState{true, false, true, tap});
    const float stoppedAt = screens.PointerX(Roulette);
    float widest = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        screens.Rig.Frames(1);
        EXPECT_EQ(screens.PointerX(Roulette), stoppedAt);
        EXPECT_EQ(roulette.currentValue, 3);
        widest = std::max(widest, RectLayout::PixelRectOf(screens.Object(Roulette + "Tile2")).Width);
    }
    EXPECT_EQ(screens.Get<Label>("LevelCompleted/Panel/Reward/Times").Text, "X3");
    EXPECT_EQ(screens.Get<Label>("LevelCompleted/Panel/Reward/Win").Text, "30");
    const int bounce = Animator::StringToHash("bounce");
    for (std::string_view tile : RouletteTiles)
    {
        EXPECT_EQ(screens.Get<Animator>(Roulette + std::string(tile)).GetBool(bounce), tile == "Tile2") << tile;
    }
    EXPECT_GT(widest, RectLayout::PixelRectOf(screens.Object(Roulette + "Tile1")).Width)
        << "the stopped tile swells as it bounces";
}
