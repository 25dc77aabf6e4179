/*
 * Holds one process-wide pointer to the prompt in use and hands out a desktop prompt while that
 * pointer is null.
 */
#include "engine/platform/TrackingPermission.h"

#include "engine/platform/DesktopTrackingPermissionPrompt.h"

namespace
{
TrackingPermissionPrompt* current = nullptr;
} // namespace

TrackingPermissionPrompt& TrackingPermission::Prompt()
{
    static DesktopTrackingPermissionPrompt standIn;
    return current != nullptr ? *current : standIn;
}

void TrackingPermission::Use(TrackingPermissionPrompt* prompt)
{
    current = prompt;
}
