#pragma once

#include <cstdint>

namespace GorvoGameKit
{
// The kit's optional modules. ModuleHelper gives each one's display name and folder.
enum class Module : std::int32_t
{
    Core = 0,
    AppTrackingTrasparency = 1,
    Ads = 2,
    FirebaseAnalytics = 3,
    FacebookAnalytics = 4,
    RemoteConfig = 5,
    Messaging = 6,
    Crashlytics = 7,
    Rating = 8,
    Offline = 9,
    UI = 10
};
} // namespace GorvoGameKit
