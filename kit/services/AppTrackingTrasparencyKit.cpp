/*
 * Passes permission queries straight to the platform prompt and keeps no answer of its own. Start
 * launches a routine that may ask once after a frame, and the user's answer comes back through a
 * callback that raises the resolved event.
 */
#include "kit/services/AppTrackingTrasparencyKit.h"

#include "engine/core/WeakRef.h"
#include "engine/platform/TrackingPermission.h"
#include "engine/platform/TrackingPermissionPrompt.h"

namespace GorvoGameKit::AppTrackingTrasparency
{
bool AppTrackingTrasparencyKit::IsAppTrackingTrasparencySupported() const
{
    return TrackingPermission::Prompt().IsSupported();
}

bool AppTrackingTrasparencyKit::IsAppTrackingTrasparencyPermissionGranted() const
{
    return TrackingPermission::Prompt().IsGranted();
}

bool AppTrackingTrasparencyKit::IsAppTrackingTrasparencyPermissionAlreadyAsked() const
{
    return TrackingPermission::Prompt().IsAlreadyAsked();
}

void AppTrackingTrasparencyKit::AskPermission()
{
    // The user may answer after this kit is gone (the app ends meanwhile).
    WeakRef<AppTrackingTrasparencyKit> self(this);
    // The callback holds a weak reference, so an answer that arrives after the kit's destruction
    // raises no event.
    TrackingPermission::Prompt().Ask(
        [self]
        {
            if (AppTrackingTrasparencyKit* kit = self.Get())
            {
                kit->OnAppTrackingTrasparencyResolved.Invoke();
            }
        });
}

void AppTrackingTrasparencyKit::Start()
{
    StartRoutine(AskPermissionOnLaunchRoutine());
}

Routine AppTrackingTrasparencyKit::AskPermissionOnLaunchRoutine()
{
    // Read before the wait, so clearing the flag during that frame no longer prevents the prompt.
    if (!AskPermissionOnLaunch)
    {
        co_return;
    }
    // The prompt waits for the first frame to be on the screen.
    co_await NextFrame{};
    // Both conditions are tested here because AskPermission checks neither before it calls the
    // prompt.
    if (IsAppTrackingTrasparencySupported() && !IsAppTrackingTrasparencyPermissionAlreadyAsked())
    {
        AskPermission();
    }
}

void AppTrackingTrasparencyKit::Describe(FieldSet<AppTrackingTrasparencyKit>& fields)
{
    fields.Field("AskPermissionOnLaunch", &AppTrackingTrasparencyKit::AskPermissionOnLaunch);
}
} // namespace GorvoGameKit::AppTrackingTrasparency
