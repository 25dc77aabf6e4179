#include "engine/platform/ControllerHaptics.h"
#include "engine/platform/HapticClip.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(ControllerHapticsTests, WithoutAControllerItReportsNoHapticsAndIgnoresEveryCall)
{
    ControllerHaptics haptics;
    if (SDL_NumJoysticks() > 0)
    {
        GTEST_SKIP() << "a joystick is connected to this machine";
    }
    EXPECT_EQ(haptics.Capabilities(), HapticCapabilities{});
    haptics.PlayPreset(HapticPresetType::HeavyImpact);
    haptics.PlayConstant(0.7f, 0.2f, 1.0f);
    haptics.PlayEmphasis(1.0f, 1.0f);
    haptics.LoadClip({"pulse", {{0.0f, 0.5f}, {0.5f, 1.0f}}});
    haptics.SetClipLooping(true);
    haptics.PlayClip();
    haptics.StopClip();
    haptics.Vibrate();
}
