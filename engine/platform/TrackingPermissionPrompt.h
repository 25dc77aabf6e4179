#pragma once

#include <functional>

// The operating system's prompt that asks the user whether the app may track them across other apps. Kit code reaches
// the current one through TrackingPermission::Prompt(). Main thread only, callbacks included.
class TrackingPermissionPrompt
{
public:
    virtual ~TrackingPermissionPrompt() = default;

    // Whether the platform has the prompt at all.
    virtual bool IsSupported() const = 0;
    virtual bool IsGranted() const = 0;
    // Whether the user has answered the prompt already (in this run or an earlier one).
    virtual bool IsAlreadyAsked() const = 0;
    // Shows the prompt; onResolved runs once, when the user has answered. Without the prompt nothing happens and
    // onResolved is never run.
    virtual void Ask(std::function<void()> onResolved) = 0;
};
