#pragma once

#include "engine/platform/AudioClip.h"

#include <string_view>
#include <vector>

// The game's sounds, made by code: noise, tones, envelopes and pitch sweeps put together into the rolling loop, the pin
// knocks, the stings, the pads, the fall, the meter, the shot, the coins, the clicks and the menu's music. The same
// every time (a fixed noise seed). Made once, on first use, in about a second of audio per cue.
class SoundBank
{
public:
    static constexpr std::string_view Roll = "roll";
    static constexpr std::string_view PinHit = "pin_hit";
    static constexpr std::string_view PinClatter = "pin_clatter";
    static constexpr std::string_view PinCrash = "pin_crash";
    static constexpr std::string_view Strike = "strike";
    static constexpr std::string_view Split = "split";
    static constexpr std::string_view SpeedUp = "speed_up";
    static constexpr std::string_view SpeedDown = "speed_down";
    static constexpr std::string_view Fall = "fall";
    static constexpr std::string_view MeterTick = "meter_tick";
    static constexpr std::string_view MeterConfirm = "meter_confirm";
    static constexpr std::string_view FinalShot = "final_shot";
    static constexpr std::string_view Coin = "coin";
    static constexpr std::string_view Click = "click";
    static constexpr std::string_view MenuMusic = "music_menu";

    // Every clip is mono at this rate.
    static constexpr int SampleRate = 22050;

    // All the clips, made on the first call and kept for the run.
    static const std::vector<AudioClip>& Clips();
};
