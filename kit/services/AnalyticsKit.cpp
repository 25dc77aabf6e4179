#include "kit/services/AnalyticsKit.h"

#include "kit/services/FirebaseKit.h"

#include "kit/core/FrameYield.h"

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/AnalyticsBackendParameter.h"
#include "engine/platform/AnalyticsBackendSdk.h"

#include <exception>
#include <stdexcept>

namespace GorvoGameKit::Analytics
{
namespace
{
// Names the list's type, not its entries.
constexpr const char* ParameterListDescription = "std::vector<std::shared_ptr<const AnalyticsParameter>>";

// Events still waiting for the backend. While any wait, a new event queues behind them, so that events reach the
// backend in the order they were logged: waiting events resume from the frame loop's queue in the order they joined
// it, and an event that went straight through would overtake them.
int WaitingEvents = 0;

struct WaitingEvent
{
    WaitingEvent() { ++WaitingEvents; }
    ~WaitingEvent() { --WaitingEvents; }
    WaitingEvent(const WaitingEvent&) = delete;
    WaitingEvent& operator=(const WaitingEvent&) = delete;
};

Firebase::FirebaseKit& RequireKit()
{
    Firebase::FirebaseKit* kit = Firebase::FirebaseKit::Instance();
    if (kit == nullptr)
    {
        throw std::runtime_error("there is no FirebaseKit instance");
    }
    return *kit;
}

Core::Task<> WaitForBackend()
{
    if (WaitingEvents == 0 && RequireKit().IsReady())
    {
        co_return;
    }
    const WaitingEvent waiting;
    co_await Core::FrameYield{};
    co_await RequireKit().WaitInitialization();
}
} // namespace

void AnalyticsKit::LogEvent(const std::string& name)
{
    // The usual case, the backend ready and no event waiting, goes straight through: no task is made, so an event
    // logged in play allocates nothing here.
    if (const Firebase::FirebaseKit* kit = Firebase::FirebaseKit::Instance();
        WaitingEvents == 0 && kit != nullptr && kit->IsReady())
    {
        try
        {
            Send(name);
        }
        catch (const std::exception& error)
        {
            Log::Error("Unhandled error while logging the analytics event {}: {}", name, error.what());
        }
        catch (...)
        {
            Log::Error("Unhandled error while logging the analytics event {}", name);
        }
        return;
    }
    ReportFailure(LogEventAsync(name), name);
}

void AnalyticsKit::LogEvent(const std::string& name, std::vector<std::shared_ptr<const AnalyticsParameter>> parameters)
{
    ReportFailure(LogEventAsync(name, std::move(parameters)), name);
}

Core::Task<> AnalyticsKit::LogEventAsync(std::string name)
{
    co_await WaitForBackend();
    Send(name);
}

void AnalyticsKit::Send(const std::string& name)
{
    if (DebugLogEnabled)
    {
        Log::Info("Firebase Analytics - Event: {}", name);
    }
    AnalyticsBackend::Sdk().LogEvent(name);
}

Core::Task<> AnalyticsKit::LogEventAsync(std::string name,
                                         std::vector<std::shared_ptr<const AnalyticsParameter>> parameters)
{
    co_await WaitForBackend();
    if (DebugLogEnabled)
    {
        Log::Info("Firebase Analytics - Event: {}, Parameters: {}", name, ParameterListDescription);
    }
    std::vector<AnalyticsBackendParameter> converted;
    converted.reserve(parameters.size());
    for (const std::shared_ptr<const AnalyticsParameter>& entry : parameters)
    {
        if (const auto* text = dynamic_cast<const AnalyticsParameter::String*>(entry.get()))
        {
            converted.push_back(AnalyticsBackendParameter::Text(text->Name(), text->Value()));
        }
        else if (const auto* floating = dynamic_cast<const AnalyticsParameter::Double*>(entry.get()))
        {
            converted.push_back(AnalyticsBackendParameter::Floating(floating->Name(), floating->Value()));
        }
        else if (const auto* integer = dynamic_cast<const AnalyticsParameter::Long*>(entry.get()))
        {
            converted.push_back(AnalyticsBackendParameter::Integer(integer->Name(), integer->Value()));
        }
    }
    AnalyticsBackend::Sdk().LogEvent(name, converted);
}

Core::Task<> AnalyticsKit::ReportFailure(Core::Task<> logging, std::string name)
{
    try
    {
        co_await logging;
    }
    catch (const std::exception& error)
    {
        Log::Error("Unhandled error while logging the analytics event {}: {}", name, error.what());
    }
    catch (...)
    {
        Log::Error("Unhandled error while logging the analytics event {}", name);
    }
}
} // namespace GorvoGameKit::Analytics
