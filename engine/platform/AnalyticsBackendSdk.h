#pragma once

#include "engine/platform/AnalyticsDependencyStatus.h"

#include <future>
#include <span>
#include <string>

class AnalyticsApp;
class AnalyticsBackendParameter;

// The analytics backend's SDK: a dependency check to run once at start-up, the app handle, and event logging into the
// backend's queue. Kit code reaches the current one through AnalyticsBackend::Sdk(). Main thread only.
class AnalyticsBackendSdk
{
public:
    virtual ~AnalyticsBackendSdk() = default;

    // Checks (and where it can, fixes) what the backend needs. The future holds the status, or the error the check
    // ended with; it may become ready later than the call returns, so poll it without blocking.
    virtual std::future<AnalyticsDependencyStatus> CheckAndFixDependencies() = 0;

    // The default app; it lives as long as the SDK. Only meaningful once the check reported Available.
    virtual const AnalyticsApp& DefaultApp() const = 0;

    // Queues the event; a failure is logged, never thrown.
    virtual void LogEvent(const std::string& name) = 0;
    // The same with parameters, in order; an empty span still marks the event as one logged with parameters.
    virtual void LogEvent(const std::string& name, std::span<const AnalyticsBackendParameter> parameters) = 0;
};
