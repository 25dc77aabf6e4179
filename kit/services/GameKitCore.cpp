/*
 * Keeps the launch count in the preferences store.
 */
#include "kit/services/GameKitCore.h"

#include "engine/platform/PersistentStore.h"
#include "engine/platform/Prefs.h"

namespace GorvoGameKit::Core
{
int GameKitCore::GetAppLaunches() const
{
    return Prefs::Store().GetInt(APP_LAUNCHES, 0);
}

void GameKitCore::Start()
{
    IncrementAppLaunches();
}

void GameKitCore::IncrementAppLaunches()
{
    Prefs::Store().SetInt(APP_LAUNCHES, GetAppLaunches() + 1);
    // Without this save, an app killed early could lose the launch just counted.
    Prefs::Store().Save();
}
} // namespace GorvoGameKit::Core
