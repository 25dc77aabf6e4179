#pragma once

#include "engine/platform/AnalyticsServiceSdk.h"

// The analytics service on the desktop. There is no service to report to, so starting it only says so in the info
// log: "Analytics service started".
class DesktopAnalyticsService final : public AnalyticsServiceSdk
{
public:
    void Initialize() override;
};
