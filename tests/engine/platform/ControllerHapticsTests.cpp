/*
 * Checks that a ControllerHaptics accepts calls with no controller connected, and that it starts
 * SDL's game controller subsystem late and stops it again. SDL's subsystems are shared by the
 * whole process, so the second test relies on nothing else having left this one running.
 */
#include "engine/platform/ControllerHaptics.h"
#include "engine/platform/HapticClip.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(ControllerHapticsTests, WithoutAControllerItReportsNoHapticsAndIgnoresEveryCall)
{
    ControllerHaptics haptics;
    const HapticCapabilities capabilities = haptics.Capabilities();
    if (SDL_NumJoysticks() > 0)
    {
        GTEST_SKIP() << "a joystick is connected to this machine";
    }
    EXPECT_EQ(capabilities, HapticCapabilities{});
    haptics.PlayPreset(HapticPresetType::HeavyImpact);
    haptics.PlayConstant(0.7f, 0.2f, 1.0f);
    haptics.PlayEmphasis(1.0f, 1.0f);
    haptics.LoadClip({"pulse", {{0.0f, 0.5f}, {0.5f, 1.0f}}});
    haptics.SetClipLooping(true);
    haptics.PlayClip();
    haptics.StopClip();
    haptics.Vibrate();
}

TEST(ControllerHapticsTests, StartsSdlsGameControllersOnlyWhenACallNeedsAController)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    {
        // The inner scope destroys the device before the last check, which looks at what its
        // destructor leaves behind.
        ControllerHaptics haptics;
        haptics.LoadClip({"pulse", {{0.0f, 0.5f}}});
        haptics.SetClipLooping(false);
        haptics.StopClip();
        // A preset of None has nothing to play, so it must not start SDL either.
        haptics.PlayPreset(HapticPresetType::None);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "made, given a clip and stopped: nothing to rumble yet";

        haptics.PlayPreset(HapticPresetType::LightImpact);
        EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "stopped with the device";
}
