/*
 * Hands out the SDK last set through Use, or a desktop service built on the first Sdk call while
 * none is set.
 */
#include "engine/platform/AnalyticsService.h"

#include "engine/platform/DesktopAnalyticsService.h"

namespace
{
AnalyticsServiceSdk* current = nullptr;
} // namespace

AnalyticsServiceSdk& AnalyticsService::Sdk()
{
    static DesktopAnalyticsService desktop;
    return current != nullptr ? *current : desktop;
}

void AnalyticsService::Use(AnalyticsServiceSdk* sdk)
{
    current = sdk;
}
