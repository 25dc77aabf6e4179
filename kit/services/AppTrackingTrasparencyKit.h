#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/Routine.h"
#include "kit/core/SingletonComponent.h"
#include "kit/services/AppTrackingTrasparencyResolvedEvent.h"

namespace GorvoGameKit::AppTrackingTrasparency
{
// The app's side of the operating system's tracking-permission prompt (TrackingPermission::Prompt()). Where the
// platform has no prompt, as on the desktop, every query answers false, asking does nothing and the resolved event is
// never raised. Where it has one, the single instance asks once on launch, a frame after its first one, unless the
// scene turns AskPermissionOnLaunch off or the user has answered already.
class AppTrackingTrasparencyKit : public Core::SingletonComponent<AppTrackingTrasparencyKit>
{
public:
    // Raised when the user has answered a prompt this kit showed.
    AppTrackingTrasparencyResolvedEvent OnAppTrackingTrasparencyResolved;

    bool IsAppTrackingTrasparencySupported() const;
    bool IsAppTrackingTrasparencyPermissionGranted() const;
    bool IsAppTrackingTrasparencyPermissionAlreadyAsked() const;

    void AskPermission();

    void Start() override;

    static void Describe(FieldSet<AppTrackingTrasparencyKit>& fields);

private:
    Routine AskPermissionOnLaunchRoutine();

    bool AskPermissionOnLaunch = true;
};
} // namespace GorvoGameKit::AppTrackingTrasparency
