/*
 * Plays the coin animation that accompanies a payment on the shipped completion screens. A
 * CompletedLevel brings the first level to its completion, and ExpectFlightFrom then steps through
 * one flight, checking the start, the middle and the landing by the coins' screen positions. The
 * frames must run in that order, because each check relies on the time already spent by the one
 * before. The tests cover both completion screens and a second payment on the same screen.
 */
#include "game/presentation/CoinFlight.h"

#include "engine/core/Log.h"
#include "engine/core/Rect.h"
#include "engine/ui/RectLayout.h"
#include "game/gameplay/Pin.h"
#include "game/presentation/LevelCompleted.h"
#include "game/presentation/UI.h"
#include "tests/game/core/GameSceneRig.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

namespace
{
// The shipped screens of the first level, completed (every pin down for a perfect) on a balance of 100.
class CompletedLevel
{
public:
    // The balance is put in the store while the rig is being built, ahead of the first frame. Pins
    // are knocked down after the level has started and before it is completed, since that decides
    // which of the two screens appears.
    explicit CompletedLevel(bool perfect) : Rig([](PersistentStore& store) { store.SetInt("COINS", 100); })
    {
        Log::SetQuiet(true);
        Rig.Frames(1);
        Rig.Manager().StartLevel();
        Rig.Frames(1);
        if (perfect)
        {
            for (Pin* pin : Rig.Find("Road")->GetComponentsInChildren<Pin>())
            {
                Rig.Manager().OnEventPinKnockedDown(*pin);
            }
        }
        Flight = Layout("Coins/Panel/Flight").GetGameObject().GetComponent<CoinFlight>();
        Rig.Manager().LevelCompleted();
    }
    ~CompletedLevel() { Log::SetQuiet(false); }

    // The UI is searched for with inactive objects included. The path must exist and carry a
    // RectLayout, as the results are dereferenced unchecked.
    RectLayout& Layout(const char* path)
    {
        return *Rig.Engine.ActiveScene()
                    .FindFirst<UI>(true)
                    ->GetTransform()
                    .Find(path)
                    ->GetGameObject()
                    .GetComponent<RectLayout>();
    }
    Vector2 Centre(const char* path)
    {
        const Rect rect = Layout(path).PixelRect();
        return {rect.X + rect.Width / 2.0f, rect.Y + rect.Height / 2.0f};
    }
    // Coins are numbered from 1, so valid indices run from 1 to CoinCount.
    RectLayout& Coin(int index) { return Layout(("Coins/Panel/Flight/Coin" + std::to_string(index)).c_str()); }

    GameSceneRig Rig;
    CoinFlight* Flight = nullptr;
};

constexpr int CoinCount = 5;

// The cast drops any part of a frame, so the result can fall just short of the time asked for;
// callers that need the whole time add frames.
int FramesOf(float seconds)
{
    return static_cast<int>(seconds / GameSceneRig::FrameSeconds);
}

// Runs the frames of one flight from the payment and checks that it starts at origin and ends on the counter.
void ExpectFlightFrom(CompletedLevel& level, const char* origin)
{
    level.Rig.Frames(2);
    ASSERT_TRUE(level.Flight->Flying()) << "the payment sets the coins off";
    RectLayout& first = level.Coin(1);
    ASSERT_TRUE(first.GetGameObject().ActiveInHierarchy());
    const Vector2 from = level.Centre(origin);
    const Vector2 to = level.Centre("Coins/Panel/Coin");
    // The coin may already have moved a little in the frames above, so it only has to be four
    // times nearer to the origin than to the counter.
    EXPECT_LT(glm::distance(first.ScreenPosition(), from), glm::distance(first.ScreenPosition(), to) * 0.25f)
        << "the first coin leaves from " << origin;

    // Halfway through, the staggered starts and landings need not have all five coins visible at
    // once, so two are enough to prove an overlap.
    level.Rig.Frames(FramesOf(CoinFlight::Duration * 0.5f));
    int flying = 0;
    for (int i = 1; i <= CoinCount; ++i)
    {
        flying += level.Coin(i).GetGameObject().ActiveInHierarchy() ? 1 : 0;
    }
    EXPECT_GE(flying, 2) << "the coins fly together, one a little after the other";

    // The two extra frames make up for what FramesOf cut off in both halves.
    level.Rig.Frames(FramesOf(CoinFlight::Duration * 0.5f) + 2);
    EXPECT_FALSE(level.Flight->Flying()) << "the flight takes its time and no more";
    EXPECT_TRUE(level.Flight->IsHookIdle(Component::UpdateHook)) << "landed, it leaves the frame's walk";
    for (int i = 1; i <= CoinCount; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FALSE(level.Coin(i).GetGameObject().ActiveSelf()) << "a landed coin is gone";
        EXPECT_LT(glm::distance(level.Coin(i).ScreenPosition(), to), 1.0f) << "it landed on the counter";
    }
}
} // namespace

TEST(CoinFlightTest, ThePaymentOfACompletionSendsCoinsFromItsScreenToTheCounter)
{
    // columns: perfect level, the screen's part the coins leave from
    const struct
    {
        bool Perfect;
        const char* Origin;
    } rows[] = {{false, "LevelCompleted/Panel/Reward"}, {true, "LevelPerfect/Panel/Subtitle"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Origin);
        CompletedLevel level(row.Perfect);
        EXPECT_FALSE(level.Flight->Flying()) << "no coin flies before its screen is on";
        ExpectFlightFrom(level, row.Origin);
    }
}

TEST(CoinFlightTest, TakingTheRouletteRewardSendsCoinsAgainAndNoPaymentSendsNone)
{
    CompletedLevel level(false);
    ExpectFlightFrom(level, "LevelCompleted/Panel/Reward");
    level.Rig.Frames(30);
    EXPECT_FALSE(level.Flight->Flying()) << "nothing was paid since";

    // Taking the reward makes a new payment, so the whole flight must repeat from the same place,
    // with the coins reused after their landing.
    level.Rig.Engine.ActiveScene().FindFirst<LevelCompleted>(true)->GetMoreCoins();
    ExpectFlightFrom(level, "LevelCompleted/Panel/Reward");
}
