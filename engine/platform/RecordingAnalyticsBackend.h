#pragma once

#include "engine/platform/AnalyticsApp.h"
#include "engine/platform/AnalyticsBackendParameter.h"
#include "engine/platform/AnalyticsBackendSdk.h"

#include <optional>
#include <vector>

// An analytics backend for tests. Its dependency check stays pending until the test ends it with a status or an
// error; every logged event is kept, oldest first.
class RecordingAnalyticsBackend final : public AnalyticsBackendSdk
{
public:
    struct Event
    {
        std::string Name;
        // Absent when logged without parameters; present, maybe empty, when logged with them.
        std::optional<std::vector<AnalyticsBackendParameter>> Parameters;
    };

    // End the latest check.
    void CompleteCheck(AnalyticsDependencyStatus status) { _check.set_value(status); }
    void FailCheck(const std::string& message);

    int CheckCount() const { return _checkCount; }
    const std::vector<Event>& Events() const { return _events; }
    std::vector<std::string> EventNames() const;

    std::future<AnalyticsDependencyStatus> CheckAndFixDependencies() override;
    const AnalyticsApp& DefaultApp() const override { return _app; }
    void LogEvent(const std::string& name) override { _events.push_back({name, std::nullopt}); }
    void LogEvent(const std::string& name, std::span<const AnalyticsBackendParameter> parameters) override
    {
        _events.push_back({name, std::vector<AnalyticsBackendParameter>(parameters.begin(), parameters.end())});
    }

private:
    std::promise<AnalyticsDependencyStatus> _check;
    int _checkCount = 0;
    AnalyticsApp _app{"recording"};
    std::vector<Event> _events;
};
