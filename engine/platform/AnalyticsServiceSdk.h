#pragma once

// The analytics service SDK, which reports on its own once started. Game code reaches the current one through
// AnalyticsService::Sdk(). Main thread only.
class AnalyticsServiceSdk
{
public:
    virtual ~AnalyticsServiceSdk() = default;

    // Starts the service; the app calls it once.
    virtual void Initialize() = 0;
};
