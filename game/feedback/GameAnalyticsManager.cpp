/*
 * Initialises the analytics SDK from the component's Start, with no other work.
 */
#include "game/feedback/GameAnalyticsManager.h"

#include "engine/platform/AnalyticsService.h"
#include "engine/platform/AnalyticsServiceSdk.h"

void GameAnalyticsManager::Start()
{
    AnalyticsService::Sdk().Initialize();
}
