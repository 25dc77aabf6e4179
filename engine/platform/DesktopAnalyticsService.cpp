/*
 * Answers Initialize with one info log line and keeps no state.
 */
#include "engine/platform/DesktopAnalyticsService.h"

#include "engine/core/Log.h"

void DesktopAnalyticsService::Initialize()
{
    Log::Info("Analytics service started");
}
