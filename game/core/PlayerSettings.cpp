#include "game/core/PlayerSettings.h"

#include "engine/platform/PersistentStore.h"
#include "engine/platform/Prefs.h"
#include "kit/core/PublishSubject.h"

using GorvoGameKit::Core::ISubject;
using GorvoGameKit::Core::PublishSubject;

namespace
{
PublishSubject<PlayerSetting>& ChangedSubject()
{
    static PublishSubject<PlayerSetting> changed(0);
    return changed;
}
} // namespace

bool PlayerSettings::Get(PlayerSetting setting)
{
    return Prefs::Store().GetInt(Key(setting), Default(setting) ? 1 : 0) != 0;
}

void PlayerSettings::Set(PlayerSetting setting, bool value)
{
    if (Get(setting) == value)
    {
        return;
    }
    Prefs::Store().SetInt(Key(setting), value ? 1 : 0);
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
