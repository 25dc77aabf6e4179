/*
 * Checks the player's settings against a fresh in-memory store: their defaults, the key each is
 * kept under and the announcement of a change. The fixture points Prefs at its own store while a
 * test runs, so the static PlayerSettings calls and the test's direct reads and writes meet in the
 * same place. Every test gets a new fixture and with it an empty store.
 */
#include "game/core/PlayerSettings.h"

#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "kit/core/Observer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class PlayerSettingsTest : public ::testing::Test
{
protected:
    // The destructor takes the store out again in its body, which runs before the member _store is
    // destroyed.
    PlayerSettingsTest() { Prefs::Use(&_store); }
    ~PlayerSettingsTest() override { Prefs::Use(nullptr); }

    MemoryStore _store;
};

TEST_F(PlayerSettingsTest, AFreshInstallPlaysSoundMusicAndVibrationWithFullMotionAndFlashes)
{
    EXPECT_TRUE(PlayerSettings::Sound());
    EXPECT_TRUE(PlayerSettings::Music());
    EXPECT_TRUE(PlayerSettings::Vibration());
    EXPECT_FALSE(PlayerSettings::ReducedMotion());
    EXPECT_FALSE(PlayerSettings::FlashSafe());
    for (const PlayerSetting setting : PlayerSettings::All)
    {
        EXPECT_FALSE(_store.HasKey(PlayerSettings::Key(setting))) << "reading writes nothing";
    }
}

TEST_F(PlayerSettingsTest, EachSettingIsKeptUnderItsOwnKeyAndReadBackFromTheStore)
{
    // columns: setting, its key
    const struct
    {
        PlayerSetting Setting;
        const char* Key;
    } rows[] = {{PlayerSetting::Sound, "SETTING_SOUND"},
                {PlayerSetting::Music, "SETTING_MUSIC"},
                {PlayerSetting::Vibration, "SETTING_VIBRATION"},
                {PlayerSetting::ReducedMotion, "SETTING_REDUCED_MOTION"},
                {PlayerSetting::FlashSafe, "SETTING_FLASH_SAFE"}};
    for (const auto& row : rows)
    {
        // Starts from the default, so the rows cover both directions: Sound goes from 1 to 0,
        // ReducedMotion from 0 to 1.
        const bool before = PlayerSettings::Get(row.Setting);
        PlayerSettings::Toggle(row.Setting);
        // The fallback of -1 makes a toggle that wrote nothing, or wrote under another key, fail
        // instead of passing as 0.
        EXPECT_EQ(_store.GetInt(row.Key, -1), before ? 0 : 1) << row.Key;
        EXPECT_EQ(PlayerSettings::Get(row.Setting), !before) << row.Key;

        // Another writer of the store (a restored save) is seen at the next read.
        _store.SetInt(row.Key, before ? 1 : 0);
        EXPECT_EQ(PlayerSettings::Get(row.Setting), before) << row.Key;
    }
}

TEST_F(PlayerSettingsTest, AChangeIsAnnouncedOnceBeforeSetReturnsAndARepeatIsNot)
{
    std::vector<PlayerSetting> heard;
    std::vector<bool> valuesSeen;
    auto observer = PlayerSettings::Changed().Subscribe(
        [&](const PlayerSetting& setting)
        {
            heard.push_back(setting);
            valuesSeen.push_back(PlayerSettings::Get(setting));
        });

    // Music starts on, so only the first of its two calls is a change; Sound already has the value
    // it is given. Four calls leave two announcements.
    PlayerSettings::Set(PlayerSetting::Music, false);
    PlayerSettings::Set(PlayerSetting::Music, false);
    PlayerSettings::Set(PlayerSetting::FlashSafe, true);
    PlayerSettings::Set(PlayerSetting::Sound, true);

    EXPECT_EQ(heard, (std::vector<PlayerSetting>{PlayerSetting::Music, PlayerSetting::FlashSafe}));
    EXPECT_EQ(valuesSeen, (std::vector<bool>{false, true})) << "subscribers read the new value";
    // The callback refers to this test's vectors, so the subscription has to end before they go
    // out of scope.
    GorvoGameKit::Core::DisposeAndClear(observer);
}
} // namespace
