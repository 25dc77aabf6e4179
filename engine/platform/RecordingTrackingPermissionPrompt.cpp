/*
 * Holds one open prompt at a time: a second Ask replaces a waiting callback, which then never
 * runs.
 */
#include "engine/platform/RecordingTrackingPermissionPrompt.h"

#include <utility>

void RecordingTrackingPermissionPrompt::Ask(std::function<void()> onResolved)
{
    ++_askCount;
    _onResolved = std::move(onResolved);
}

void RecordingTrackingPermissionPrompt::Resolve(bool granted)
{
    const std::function<void()> callback = std::exchange(_onResolved, nullptr);
    if (!callback)
    {
        return;
    }
    // Stored before the callback, which may read the answer.
    _granted = granted;
    _answered = true;
    callback();
}
