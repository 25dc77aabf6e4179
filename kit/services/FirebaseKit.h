#pragma once

#include "kit/core/SingletonComponent.h"
#include "kit/core/Task.h"

class AnalyticsApp;

namespace GorvoGameKit::Firebase
{
// Starts the analytics backend once per app run: runs its dependency check when the kit registers and keeps the
// backend's app once the check reports "available". The backend is ready from then on; after a failed check it never
// becomes ready in this run.
class FirebaseKit : public Core::SingletonComponent<FirebaseKit>
{
public:
    // The backend's default app; null until the dependency check has succeeded. Owned by the backend SDK.
    const AnalyticsApp* App = nullptr;

    // Completes once the backend is ready, checking once per frame with no time-out; never completes after a failed
    // start-up. Fails when this kit is destroyed while waiting.
    Core::Task<> WaitInitialization();
    // The same, completing with App.
    Core::Task<const AnalyticsApp*> GetAppAsync();
    // App is set and the start-up did not fail.
    bool IsReady() const { return App != nullptr && !_error; }

protected:
    void OnSingletonAwake() override;

private:
    // Fire and forget: failures are logged, never passed on.
    Core::Task<> Initialize();

    bool _error = false;
};
} // namespace GorvoGameKit::Firebase
