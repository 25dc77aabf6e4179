#pragma once

// What the player's reduced-motion and flash-safe choices (PlayerSettings) let the camera and the bright effects do.
// Read at the moment of use, like the settings themselves. All static; main thread only.
class Comfort
{
public:
    // With reduced motion, a camera move between shots takes this share of its authored blend.
    static constexpr float ReducedMotionBlendShare = 0.35f;

    // Camera shake plays (not with reduced motion).
    static bool AllowsShake();
    // A perfect's slow motion and its close shot play (not with reduced motion).
    static bool AllowsSlowMotionZoom();
    // The share of its authored blend a camera move takes: 1, or ReducedMotionBlendShare with reduced motion.
    static float CameraBlendShare();

    // Asks to start a flash (a bright burst, or one over the whole screen when fullScreen) now, and counts it when
    // allowed. Flash-safe refuses every full-screen flash, and any flash beyond PlayerSettings::MaxFlashesPerSecond
    // started within the last second of unscaled game time; without flash-safe every flash plays.
    static bool TryStartFlash(bool fullScreen);
};
