/*
 * Fills the component registry with the kinds that the kit's screens use, the engine's UI and
 * animation kinds first and the kit's own after them.
 */
#include "kit/services/KitComponents.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"
#include "kit/services/AnalyticsExample.h"
#include "kit/services/AppTrackingTrasparencyKit.h"
#include "kit/services/Leaderboard.h"
#include "kit/services/LeaderboardExample.h"
#include "kit/services/LeaderboardItem.h"

namespace GorvoGameKit
{
void KitComponents::Register()
{
    UiComponents::Register();
    AnimationComponents::Register();
    // The string is the name that content uses for the kind, so changing one breaks content that
    // still has the old name.
    ComponentRegistry::Register<AnalyticsExample>("AnalyticsExample");
    ComponentRegistry::Register<AppTrackingTrasparency::AppTrackingTrasparencyKit>("AppTrackingTrasparencyKit");
    ComponentRegistry::Register<GorvoGameKitUI::Leaderboards::LeaderboardItem>("LeaderboardItem");
    ComponentRegistry::Register<GorvoGameKitUI::Leaderboards::Leaderboard>("Leaderboard");
    ComponentRegistry::Register<GorvoGameKitUI::Example::LeaderboardExample>("LeaderboardExample");
}
} // namespace GorvoGameKit
