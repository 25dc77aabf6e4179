#pragma once

#include "engine/platform/TrackingPermissionPrompt.h"

// A tracking-permission prompt for tests, as on a platform that has one: each Ask is counted and stays open until the
// test answers it with Resolve.
class RecordingTrackingPermissionPrompt final : public TrackingPermissionPrompt
{
public:
    // Answers the open prompt: runs its callback once. Nothing happens when no prompt is open.
    void Resolve(bool granted);

    int AskCount() const { return _askCount; }

    bool IsSupported() const override { return true; }
    bool IsGranted() const override { return _granted; }
    bool IsAlreadyAsked() const override { return _answered; }
    void Ask(std::function<void()> onResolved) override;

private:
    int _askCount = 0;
    bool _granted = false;
    bool _answered = false;
    std::function<void()> _onResolved;
};
