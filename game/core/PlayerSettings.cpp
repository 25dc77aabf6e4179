/*
 * Reads and writes the player's switches in the persistent store and announces changes. Get and
 * Set both go through KeyString to reach the store, and Set publishes through one subject shared
 * by the whole program. No value is cached here, so the store remains the single source of truth.
 */
#include "game/core/PlayerSettings.h"

#include "engine/platform/PersistentStore.h"
#include "engine/platform/Prefs.h"
#include "kit/core/PublishSubject.h"

#include <array>
#include <string>

using GorvoGameKit::Core::ISubject;
using GorvoGameKit::Core::PublishSubject;

namespace
{
PublishSubject<PlayerSetting>& ChangedSubject()
{
    // Built on first use, so a subscriber in another file's static initialisation still finds it
    // ready.
    static PublishSubject<PlayerSetting> changed(0);
    return changed;
}

// The store takes its keys as strings: made once, so that a read in play allocates nothing.
const std::string& KeyString(PlayerSetting setting)
{
    // Indexed by the enumerator's number, so the entries must follow the declaration order of
    // PlayerSetting.
    static const std::array<std::string, PlayerSettings::All.size()> keys = {
        PlayerSettings::Key(PlayerSetting::Sound), PlayerSettings::Key(PlayerSetting::Music),
        PlayerSettings::Key(PlayerSetting::Vibration), PlayerSettings::Key(PlayerSetting::ReducedMotion),
        PlayerSettings::Key(PlayerSetting::FlashSafe)};
    return keys[static_cast<std::size_t>(setting)];
}
} // namespace

bool PlayerSettings::Get(PlayerSetting setting)
{
    // The default applies only while the key is absent: an untouched Sound reads 1, an untouched
    // FlashSafe 0.
    return Prefs::Store().GetInt(KeyString(setting), Default(setting) ? 1 : 0) != 0;
}

void PlayerSettings::Set(PlayerSetting setting, bool value)
{
    if (Get(setting) == value)
    {
        return;
    }
    // Stored before the announcement, so a subscriber calling Get sees the new value.
    Prefs::Store().SetInt(KeyString(setting), value ? 1 : 0);
    ChangedSubject().Submit(setting);
}

ISubject<PlayerSetting>& PlayerSettings::Changed()
{
    return ChangedSubject();
}

const char* PlayerSettings::Key(PlayerSetting setting)
{
    switch (setting)
    {
    case PlayerSetting::Sound:
        return SOUNDKEY;
    case PlayerSetting::Music:
        return MUSICKEY;
    case PlayerSetting::Vibration:
        return VIBRATIONKEY;
    case PlayerSetting::ReducedMotion:
        return REDUCEDMOTIONKEY;
    case PlayerSetting::FlashSafe:
        return FLASHSAFEKEY;
    }
    return SOUNDKEY;
}

bool PlayerSettings::Default(PlayerSetting setting)
{
    return setting == PlayerSetting::Sound || setting == PlayerSetting::Music || setting == PlayerSetting::Vibration;
}
