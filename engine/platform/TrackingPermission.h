#pragma once

class TrackingPermissionPrompt;

// Where kit code finds the current tracking-permission prompt. The app sets it up at start-up; until then, and in
// tests that set none, the desktop's (no prompt) stands in.
class TrackingPermission
{
public:
    static TrackingPermissionPrompt& Prompt();

    // The prompt is not owned: it must outlive its use here. Pass nullptr before destroying it.
    static void Use(TrackingPermissionPrompt* prompt);
};
