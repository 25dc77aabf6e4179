#pragma once

class AnalyticsServiceSdk;

// Where game code finds the current analytics service SDK. Until the app sets one up, the desktop service is used.
class AnalyticsService
{
public:
    static AnalyticsServiceSdk& Sdk();

    // The SDK is not owned: it must outlive its use here. Pass nullptr before destroying it.
    static void Use(AnalyticsServiceSdk* sdk);
};
