#pragma once

#include "kit/core/Task.h"
#include "kit/services/AnalyticsParameter.h"

#include <memory>
#include <string>
#include <vector>

namespace GorvoGameKit::Analytics
{
// Logs analytics events, fire and forget, through the analytics backend that FirebaseKit starts. When the backend is
// ready the event reaches it before LogEvent returns; otherwise it waits in the background, checking once per frame,
// and follows once the backend is ready (never, after a failed start-up). Events reach the backend in the order they
// were logged: while earlier events wait, a new one queues behind them even when the backend is ready. Errors never
// reach the caller: they end that one event and go to the error log.
class AnalyticsKit
{
public:
    // When true, every logged event is also written to the info log.
    static inline bool DebugLogEnabled = false;

    static void LogEvent(const std::string& name);
    // The call keeps its own copy of the list (the entries are shared) until the event is sent; empty entries are
    // skipped.
    static void LogEvent(const std::string& name, std::vector<std::shared_ptr<const AnalyticsParameter>> parameters);

private:
    static Core::Task<> LogEventAsync(std::string name);
    // Hands the event to the backend now.
    static void Send(const std::string& name);
    static Core::Task<> LogEventAsync(std::string name,
                                      std::vector<std::shared_ptr<const AnalyticsParameter>> parameters);
    // Writes the error a logging body ended with to the error log, as the place of unhandled errors.
    static Core::Task<> ReportFailure(Core::Task<> logging, std::string name);
};
} // namespace GorvoGameKit::Analytics
