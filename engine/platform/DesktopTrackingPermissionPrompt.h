#pragma once

#include "engine/platform/TrackingPermissionPrompt.h"

// The desktop has no tracking-permission prompt: nothing is supported, granted or asked, and asking does nothing.
class DesktopTrackingPermissionPrompt final : public TrackingPermissionPrompt
{
public:
    bool IsSupported() const override { return false; }
    bool IsGranted() const override { return false; }
    bool IsAlreadyAsked() const override { return false; }
    void Ask(std::function<void()> /*onResolved*/) override {}
};
