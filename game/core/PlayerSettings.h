#pragma once

#include "kit/core/ISubject.h"

#include <array>

// One of the player's own choices on the Settings screen.
enum class PlayerSetting
{
    Sound,
    Music,
    Vibration,
    ReducedMotion,
    FlashSafe,
};

// The player's choices, kept in the persistent store (Prefs::Store()) as 1 or 0 under their keys. Read them at the
// moment of use: every read goes to the store, so a change made on the Settings screen holds from the next read on.
// All static.
class PlayerSettings
{
public:
    static constexpr const char* SOUNDKEY = "SETTING_SOUND";
    static constexpr const char* MUSICKEY = "SETTING_MUSIC";
    static constexpr const char* VIBRATIONKEY = "SETTING_VIBRATION";
    static constexpr const char* REDUCEDMOTIONKEY = "SETTING_REDUCED_MOTION";
    static constexpr const char* FLASHSAFEKEY = "SETTING_FLASH_SAFE";

    // Every setting, in the order the Settings screen lists them.
    static constexpr std::array<PlayerSetting, 5> All = {PlayerSetting::Sound, PlayerSetting::Music,
                                                         PlayerSetting::Vibration, PlayerSetting::ReducedMotion,
                                                         PlayerSetting::FlashSafe};

    // Sound effects play (on until the player switches them off).
    static bool Sound() { return Get(PlayerSetting::Sound); }
    // The menu's music plays (on until switched off).
    static bool Music() { return Get(PlayerSetting::Music); }
    // Haptic patterns play (on until switched off).
    static bool Vibration() { return Get(PlayerSetting::Vibration); }
    // No camera shake, shorter camera moves, no slow-motion zoom (off until switched on).
    static bool ReducedMotion() { return Get(PlayerSetting::ReducedMotion); }
    // No full-screen flashes and at most MaxFlashesPerSecond flashes (off until switched on).
    static bool FlashSafe() { return Get(PlayerSetting::FlashSafe); }

    // With FlashSafe on, no more flashes than this start within one second.
    static constexpr int MaxFlashesPerSecond = 3;

    static bool Get(PlayerSetting setting);
    // Stores the value, then tells every Changed() subscriber before returning. Storing the value already held tells
    // nobody.
    static void Set(PlayerSetting setting, bool value);
    static void Toggle(PlayerSetting setting) { Set(setting, !Get(setting)); }

    // The setting that has just changed; read its new value with Get. Lives for the whole run of the app:
    // subscribers dispose their observers when they go away.
    static GorvoGameKit::Core::ISubject<PlayerSetting>& Changed();

    static const char* Key(PlayerSetting setting);
    // What a setting reads as before the player has touched it.
    static bool Default(PlayerSetting setting);
};
