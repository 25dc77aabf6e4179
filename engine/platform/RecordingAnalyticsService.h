#pragma once

#include "engine/platform/AnalyticsServiceSdk.h"

// An analytics service for tests: counts how often it was started.
class RecordingAnalyticsService final : public AnalyticsServiceSdk
{
public:
    void Initialize() override { ++_initializeCount; }

    int InitializeCount() const { return _initializeCount; }

private:
    int _initializeCount = 0;
};
