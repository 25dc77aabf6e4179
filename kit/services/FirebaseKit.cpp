#include "kit/services/FirebaseKit.h"

#include "kit/core/FrameYield.h"

#include "engine/core/Log.h"
#include "engine/core/WeakRef.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/AnalyticsBackendSdk.h"

#include <chrono>
#include <stdexcept>

namespace GorvoGameKit::Firebase
{
void FirebaseKit::OnSingletonAwake()
{
    Initialize();
}

Core::Task<> FirebaseKit::Initialize()
{
    // The kit could be destroyed while the check runs (the app ends); nothing is written to it then.
    WeakRef<FirebaseKit> self(this);
    try
    {
        std::future<AnalyticsDependencyStatus> check = AnalyticsBackend::Sdk().CheckAndFixDependencies();
        while (check.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        {
            co_await Core::FrameYield{};
            if (!self)
            {
                co_return;
            }
        }
        const AnalyticsDependencyStatus status = check.get();
        if (status != AnalyticsDependencyStatus::Available)
        {
            _error = true;
            Log::Error("Could not resolve all Firebase dependencies: {}", NameOf(status));
            co_return;
        }
        App = &AnalyticsBackend::Sdk().DefaultApp();
    }
    catch (...)
    {
        _error = true;
        Log::Error("Could not resolve all Firebase dependencies");
    }
}

Core::Task<> FirebaseKit::WaitInitialization()
{
    WeakRef<FirebaseKit> self(this);
    for (;;)
    {
        const FirebaseKit* kit = self.Get();
        if (kit == nullptr)
        {
            throw std::runtime_error("FirebaseKit was destroyed while waiting for the analytics backend");
        }
        if (kit->IsReady())
        {
            co_return;
        }
        co_await Core::FrameYield{};
    }
}

Core::Task<const AnalyticsApp*> FirebaseKit::GetAppAsync()
{
    // WaitInitialization resumes this at once, in the frame check that found the kit alive and ready.
    co_await WaitInitialization();
    co_return App;
}
} // namespace GorvoGameKit::Firebase
