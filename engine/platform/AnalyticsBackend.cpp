#include "engine/platform/AnalyticsBackend.h"

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsApp.h"
#include "engine/platform/AnalyticsBackendSdk.h"

namespace
{
// Stands in while no backend is set up. Its check fails, so the kit's bridge never hands it an event; a direct call
// is reported instead of dropped silently.
class AbsentBackend final : public AnalyticsBackendSdk
{
public:
    std::future<AnalyticsDependencyStatus> CheckAndFixDependencies() override
    {
        std::promise<AnalyticsDependencyStatus> check;
        check.set_value(AnalyticsDependencyStatus::Missing);
        return check.get_future();
    }
    const AnalyticsApp& DefaultApp() const override { return _app; }
    void LogEvent(const std::string& name) override { Drop(name); }
    void LogEvent(const std::string& name, std::span<const AnalyticsBackendParameter>) override { Drop(name); }

private:
    static void Drop(const std::string& name)
    {
        Log::Error("No analytics backend is set up; the event {} is not recorded", name);
    }

    AnalyticsApp _app{"absent"};
};

AnalyticsBackendSdk* current = nullptr;
} // namespace

AnalyticsBackendSdk& AnalyticsBackend::Sdk()
{
    static AbsentBackend absent;
    return current != nullptr ? *current : absent;
}

void AnalyticsBackend::Use(AnalyticsBackendSdk* sdk)
{
    current = sdk;
}
