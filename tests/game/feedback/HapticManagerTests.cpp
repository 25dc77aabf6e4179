/*
 * Checks which device calls HapticManager makes for a given set of capabilities and for the
 * player's vibration setting. The fixture installs an in-memory store and a recording device, and
 * the tests compare the recorded calls of one operation at a time. One test goes through the
 * capabilities, one through the patterns of game events on a full device, and one switches the
 * setting off and on between operations.
 */
#include "game/feedback/HapticManager.h"

#include "engine/platform/HapticClip.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/RecordingHaptics.h"
#include "game/core/PlayerSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Calls = std::vector<std::string>;

class HapticManagerTest : public ::testing::Test
{
protected:
    HapticManagerTest()
    {
        // The store starts empty, which leaves vibration at its default of on; the tests that
        // never touch the setting depend on that.
        Prefs::Use(&_store);
        Haptics::Use(&_device);
    }
    ~HapticManagerTest() override
    {
        Haptics::Use(nullptr);
        Prefs::Use(nullptr);
    }

    // The device calls that one operation makes.
    Calls CallsOf(const std::function<void()>& operation)
    {
        // Drops whatever earlier operations recorded, so the list returned belongs to this
        // operation alone, and an empty list means that it did not reach the device.
        _device.ClearCalls();
        operation();
        return _device.Calls();
    }

    MemoryStore _store;
    RecordingHaptics _device;
};

TEST_F(HapticManagerTest, EachKindFallsBackToThePlainVibrationWithoutItsCapabilities)
{
    const HapticClip clip{"pulse", {{0.0f, 1.0f}, {0.2f, 0.0f}}};
    const Calls vibrate = {"Vibrate()"};
    const Calls heavy = {"PlayPreset(HeavyImpact)"};
    const Calls success = {"PlayPreset(Success)"};
    // columns: capabilities (version, advanced, emphasis available, emphasis emulated, looping), then the calls of a
    // preset, a constant, an emphasis, a loop with a clip and a loop without one (fallback preset Success)
    struct Case
    {
        HapticCapabilities Flags;
        Calls Preset, Constant, Emphasis, Loop, LoopWithoutClip;
    };
    // The rows pin down these rules. Without version support every kind is a plain vibration, even
    // with all the other flags set. A preset needs nothing more. A constant also needs the
    // advanced requirements. An emphasis needs both emphasis flags, either one alone is not
    // enough. A loop needs a clip, the advanced requirements and looping together, and otherwise
    // plays its fallback preset: version and advanced without looping gives Success, not LoadClip.
    const Case cases[] = {
        {{false, false, false, false, false}, vibrate, vibrate, vibrate, vibrate, vibrate},
        {{false, true, true, true, true}, vibrate, vibrate, vibrate, vibrate, vibrate},
        {{true, false, false, false, false}, heavy, vibrate, vibrate, success, success},
        {{true, true, false, false, false}, heavy, {"PlayConstant(0.7, 0.2, 1)"}, vibrate, success, success},
        {{true, false, false, false, true}, heavy, vibrate, vibrate, success, success},
        {{true, true, false, false, true},
         heavy,
         {"PlayConstant(0.7, 0.2, 1)"},
         vibrate,
         {"LoadClip(pulse)", "SetClipLooping(true)", "PlayClip()"},
         success},
        {{true, false, true, false, false}, heavy, vibrate, vibrate, success, success},
        {{true, false, false, true, false}, heavy, vibrate, vibrate, success, success},
        {{true, false, true, true, false}, heavy, vibrate, {"PlayEmphasis(0.5, 0.3)"}, success, success},
    };
    for (const Case& item : cases)
    {
        const HapticCapabilities& flags = item.Flags;
        SCOPED_TRACE(::testing::Message()
                     << "version " << flags.VersionSupported << ", advanced " << flags.AdvancedRequirements
                     << ", emphasis " << flags.EmphasisAvailable << ", emulated " << flags.EmphasisEmulated
                     << ", looping " << flags.LoopingAvailable);
        // The flags change on the same device from row to row, so an answer remembered from an
        // earlier row would show up as a wrong call.
        _device.SetCapabilities(flags);
        EXPECT_EQ(CallsOf([] { HapticManager::PlayPreset(HapticPresetType::HeavyImpact); }), item.Preset);
        EXPECT_EQ(CallsOf([] { HapticManager::PlayConstant(0.7f, 0.2f, 1.0f); }), item.Constant);
        EXPECT_EQ(CallsOf([] { HapticManager::PlayEmphasis(0.5f, 0.3f); }), item.Emphasis);
        EXPECT_EQ(CallsOf([&] { HapticManager::StartLoopEffect(&clip, HapticPresetType::Success); }), item.Loop);
        EXPECT_EQ(CallsOf([] { HapticManager::StartLoopEffect(nullptr, HapticPresetType::Success); }),
                  item.LoopWithoutClip);
    }
}

TEST_F(HapticManagerTest, GameEventsPlayTheirPatterns)
{
    // With every capability present no fallback can stand in for the pattern that an event asks
    // for.
    _device.SetCapabilities({true, true, true, true, true});
    // columns: operation, calls on a fully capable device
    const std::pair<void (*)(), Calls> cases[] = {
        {HapticManager::PlayBallHitFirstPinOfGroup, {"PlayPreset(HeavyImpact)"}},
        {HapticManager::PlayPinKnockedDown, {"PlayPreset(HeavyImpact)"}},
        {HapticManager::PlayPinPerfect, {"PlayConstant(0.7, 0.2, 1)"}},
        {HapticManager::PlayDefeat, {"PlayConstant(0.7, 0.2, 1)"}},
        {HapticManager::StopAllEffects, {"StopClip()"}},
    };
    for (const auto& [operation, expected] : cases)
    {
        EXPECT_EQ(CallsOf(operation), expected);
    }
}

TEST_F(HapticManagerTest, WithVibrationSwitchedOffNothingPlaysUntilItIsSwitchedOnAgain)
{
    // Every capability is present, so silence can only come from the setting.
    _device.SetCapabilities({true, true, true, true, true});
    const HapticClip clip{"pulse", {{0.0f, 1.0f}}};
    const std::function<void()> patterns[] = {
        [] { HapticManager::PlayPreset(HapticPresetType::HeavyImpact); },
        [] { HapticManager::PlayConstant(0.7f, 0.2f, 1.0f); },
        [] { HapticManager::PlayEmphasis(0.5f, 0.3f); },
        [&] { HapticManager::StartLoopEffect(&clip, HapticPresetType::Success); },
        [] { HapticManager::StartLoopEffect(nullptr, HapticPresetType::Success); },
        HapticManager::PlayPinKnockedDown,
        HapticManager::PlayDefeat,
    };
    PlayerSettings::Set(PlayerSetting::Vibration, false);
    for (const auto& pattern : patterns)
    {
        // The empty list rules out the plain vibration as well: a switched-off setting must not be
        // treated like a missing capability.
        EXPECT_EQ(CallsOf(pattern), Calls{});
    }
    // Stopping still reaches the device: a loop started before the switch must end.
    EXPECT_EQ(CallsOf(HapticManager::StopAllEffects), Calls{"StopClip()"});

    // Nothing is set up again here; the next operation has to pick up the new value by itself.
    PlayerSettings::Set(PlayerSetting::Vibration, true);
    EXPECT_EQ(CallsOf(HapticManager::PlayPinKnockedDown), Calls{"PlayPreset(HeavyImpact)"});
}
} // namespace
