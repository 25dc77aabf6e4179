/*
 * Restarts or fails the pending dependency check through one promise, and lists logged events by
 * name.
 */
#include "engine/platform/RecordingAnalyticsBackend.h"

#include <stdexcept>

void RecordingAnalyticsBackend::FailCheck(const std::string& message)
{
    _check.set_exception(std::make_exception_ptr(std::runtime_error(message)));
}

std::vector<std::string> RecordingAnalyticsBackend::EventNames() const
{
    std::vector<std::string> names;
    for (const Event& event : _events)
    {
        names.push_back(event.Name);
    }
    return names;
}

std::future<AnalyticsDependencyStatus> RecordingAnalyticsBackend::CheckAndFixDependencies()
{
    ++_checkCount;
    // A promise gives out its future only once, hence a fresh one; an unfinished earlier check
    // ends with a broken-promise error.
    _check = {};
    return _check.get_future();
}
