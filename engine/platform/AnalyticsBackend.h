#pragma once

class AnalyticsBackendSdk;

// Where kit code finds the current analytics backend SDK. The app sets it up at start-up; until then, and in tests that
// set none, a backend stands in whose dependency check reports "missing", so nothing is ever sent to it.
class AnalyticsBackend
{
public:
    static AnalyticsBackendSdk& Sdk();

    // The SDK is not owned: it must outlive its use here. Pass nullptr before destroying it.
    static void Use(AnalyticsBackendSdk* sdk);
};
