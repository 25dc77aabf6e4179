/*
 * Runs the leaderboard on the real content, to check the geometry and the animation that its
 * shipped layout produces. The fixture points the resources at the content folder and Prefs at a
 * store in memory, clones the screen into a scene and runs one frame, which loads the names. The
 * tests then set a score in that store, show the board and compare the pixel rectangles or the
 * highlight colour.
 */
#include "kit/services/KitComponents.h"
#include "kit/services/Leaderboard.h"
#include "kit/services/LeaderboardItem.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/RawImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using GorvoGameKitUI::Leaderboards::Leaderboard;
using GorvoGameKitUI::Leaderboards::LeaderboardItem;

namespace
{
constexpr double Frame = 1.0 / 60.0;

// The shipped screen (content/UI/Leaderboard) with the shipped names, on the reference screen.
class LeaderboardScreenTest : public ::testing::Test
{
protected:
    LeaderboardScreenTest() : _previousRoot(Resources::Root())
    {
        Screen::Set(1080, 1920);
        Resources::SetRoot(PINROLL_SOURCE_DIR "/content");
        Prefs::Use(&_store);
        GorvoGameKit::KitComponents::Register();
        Result<const Template*> screen = _templates.Load("UI/Leaderboard");
        EXPECT_TRUE(screen) << screen.Error();
        _engine.LoadScene([&screen](Scene& scene) { scene.Clone(screen.Value()->Root(), nullptr); });
        _engine.Frame(Frame);
    }
    ~LeaderboardScreenTest() override
    {
        // The destructor body runs before the members are destroyed, so Prefs lets go of _store
        // while it still exists.
        Prefs::Use(nullptr);
        Resources::SetRoot(_previousRoot);
    }

    Leaderboard& Board() { return *_engine.ActiveScene().FindFirst<Leaderboard>(); }
    static Rect RectOf(const Component& component) { return RectLayout::PixelRectOf(component.GetGameObject()); }

    // Members are destroyed in reverse order, so _engine and its scene go before the templates and
    // the store they were built on.
    std::filesystem::path _previousRoot;
    MemoryStore _store;
    TemplateLibrary _templates;
    Engine _engine;
};

TEST_F(LeaderboardScreenTest, ThePlayersRowCoversTheNamedRowOfItsRankAndEveryRowHasASlotOfItsOwn)
{
    ASSERT_EQ(Board().LeaderboardsNames().size(), 100u) << "the shipped names";
    const Rect list = RectLayout::PixelRectOf(Board().GetTransform().Find("Content/List")->GetGameObject());
    // With 100 names the rank is 101 minus the score: 20 gives 81, 100 gives 1, 0 gives 101 and
    // 103 gives -2. The list gathers scores near both ends, where the rows around the player are
    // cut off.
    for (const int points : {20, 100, 99, 98, 97, 95, 91, 90, 50, 11, 10, 5, 1, 0, 103})
    {
        _store.SetInt("LEADERBOARD_POINTS", points);
        ASSERT_TRUE(Board().ShowLeaderBoard());
        const std::string what = "score " + std::to_string(points);
        const LeaderboardItem& player = *Board().PlayerItem();
        const Rect playerRect = RectOf(player);
        std::set<float> tops;
        bool covered = false;
        for (const LeaderboardItem* row : Board().Rows())
        {
            const Rect rect = RectOf(*row);
            EXPECT_TRUE(tops.insert(rect.Y).second) << what << ": two rows share a slot";
            EXPECT_GE(rect.Y, list.Y) << what << " " << row->PositionText();
            EXPECT_LE(rect.Y + rect.Height, list.Y + list.Height) << what << " " << row->PositionText();
            if (row->PositionText() == player.PositionText())
            {
                covered = true;
                EXPECT_EQ(rect, playerRect) << what;
            }
        }
        // Scores 0 and 103 put the player at ranks 101 and -2, for which no named row exists, so a
        // missing match is accepted there.
        EXPECT_TRUE(covered || points < 1 || points > 100)
            << what << ": the named row of the player's rank is generated";
        _engine.Frame(Frame);
    }
}

TEST_F(LeaderboardScreenTest, TheScrollAnimationFlashesThePlayersRowAndEndsInItsOwnColour)
{
    const RawImage& highlight = *Board().PlayerItem()->GetGameObject().GetComponent<RawImage>();
    // A copy, not a reference, because the animation changes the colour that it is compared with
    // later.
    const Vector4 sceneColour = highlight.Color;
    ASSERT_TRUE(Board().ShowLeaderBoardIncrement());
    // Fifteen frames are a quarter of a second, in the middle of the flash; sixty more bring the
    // total to 1.25 seconds, when the animator is back in Idle.
    _engine.RunFrames(15, Frame);
    EXPECT_NE(highlight.Color, sceneColour) << "flashing";
    _engine.RunFrames(60, Frame);
    EXPECT_EQ(highlight.Color, sceneColour);
    EXPECT_EQ(Board().GetGameObject().GetComponent<Animator>()->CurrentStateId(), Animator::StringToHash("Idle"));
}
} // namespace
