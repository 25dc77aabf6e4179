#include "game/core/Comfort.h"

#include "engine/core/Engine.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "game/core/PlayerSettings.h"

#include <gtest/gtest.h>

namespace
{
class ComfortFlashes : public ::testing::Test
{
public:
    ComfortFlashes() { Prefs::Use(&_store); }
    ~ComfortFlashes() override { Prefs::Use(nullptr); }

    // Asks for a flash in each of frames frames of an eighth of a second; how many were allowed.
    int Allowed(int frames, bool fullScreen = false)
    {
        int allowed = 0;
        for (int frame = 0; frame < frames; ++frame)
        {
            Game.RunFrames(1, 0.125);
            allowed += Comfort::TryStartFlash(fullScreen) ? 1 : 0;
        }
        return allowed;
    }

    Engine Game;

private:
    MemoryStore _store;
};

TEST_F(ComfortFlashes, WithoutFlashSafeEveryFlashPlays)
{
    EXPECT_EQ(Allowed(8), 8);
    EXPECT_EQ(Allowed(3, true), 3);
}

TEST_F(ComfortFlashes, FlashSafeRefusesFullScreenFlashesAndKeepsToThreeStartsInAnySecond)
{
    PlayerSettings::Set(PlayerSetting::FlashSafe, true);
    EXPECT_EQ(Allowed(3, true), 0);
    // Eight frames a second: three in the first second, then each start makes room a second after it.
    EXPECT_EQ(Allowed(8), 3);
    EXPECT_EQ(Allowed(8), 3);
    EXPECT_EQ(Allowed(20), 9);
    // The limit works on unscaled time: a slowed game does not let more through.
    Game.SetTimeScale(0.25f);
    EXPECT_EQ(Allowed(8), 3);
}
} // namespace
