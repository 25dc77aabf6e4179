/*
 * Turns each haptic request into a single SDL rumble with two motor strengths and a length. The
 * play calls all end in Rumble, which asks Controller for a device each time; Controller in turn
 * starts SDL's subsystem on first use and replaces a controller that was unplugged. Without one,
 * the request is dropped.
 */
#include "engine/platform/ControllerHaptics.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace
{
struct RumbleShape
{
    float Low;
    float High;
    float Seconds;
};

// Indexed by HapticPresetType. Impacts are short knocks that grow with weight (rigid on the light motor, soft on the
// heavy one); notifications are longer and grow from success to failure.
constexpr RumbleShape PresetShapes[] = {
    {0.0f, 0.0f, 0.0f},    // None
    {0.0f, 0.35f, 0.04f},  // Selection
    {0.4f, 0.4f, 0.15f},   // Success
    {0.6f, 0.6f, 0.2f},    // Warning
    {0.9f, 0.9f, 0.3f},    // Failure
    {0.25f, 0.25f, 0.06f}, // LightImpact
    {0.5f, 0.5f, 0.08f},   // MediumImpact
    {1.0f, 1.0f, 0.1f},    // HeavyImpact
    {0.0f, 1.0f, 0.06f},   // RigidImpact
    {0.6f, 0.0f, 0.12f},   // SoftImpact
};

// About what phones give for a plain vibration.
constexpr float PlainVibrationSeconds = 0.4f;
constexpr float EmphasisSeconds = 0.03f;

// Scales 0 to 1 onto SDL's 16-bit range, so 0.5 becomes 32768. Clamping first keeps the cast from
// wrapping.
Uint16 MotorStrength(float strength)
{
    return static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF));
}
} // namespace

ControllerHaptics::~ControllerHaptics()
{
    // The controller has to be closed while its subsystem still runs.
    if (_controller != nullptr)
    {
        SDL_GameControllerClose(_controller);
    }
    if (_started)
    {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool ControllerHaptics::Start()
{
    if (!_startTried)
    {
        // Set before the attempt, so a failed start is neither repeated nor logged again.
        _startTried = true;
        _started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!_started)
        {
            Log::Error("Game controllers are not available, so there are no haptics: {}", SDL_GetError());
        }
    }
    return _started;
}

SDL_GameController* ControllerHaptics::Controller()
{
    if (!Start())
    {
        return nullptr;
    }
    // An unplugged controller leaves a stale handle; dropping it lets the scan below look for
    // another.
    if (_controller != nullptr && !SDL_GameControllerGetAttached(_controller))
    {
        SDL_GameControllerClose(_controller);
        _controller = nullptr;
    }
    // Runs only while no controller is held, and stops at the first that can rumble. Others are
    // closed again at once.
    for (int index = 0, count = SDL_NumJoysticks(); _controller == nullptr && index < count; ++index)
    {
        if (SDL_IsGameController(index))
        {
            SDL_GameController* candidate = SDL_GameControllerOpen(index);
            if (candidate != nullptr && SDL_GameControllerHasRumble(candidate))
            {
                _controller = candidate;
            }
            else if (candidate != nullptr)
            {
                SDL_GameControllerClose(candidate);
            }
        }
    }
    return _controller;
}

HapticCapabilities ControllerHaptics::Capabilities()
{
    const bool canRumble = Controller() != nullptr;
    return {.VersionSupported = canRumble, .AdvancedRequirements = canRumble};
}

void ControllerHaptics::Rumble(float low, float high, float seconds)
{
    if (SDL_GameController* controller = Controller())
    {
        // A negative length counts as 0; 0.04 seconds becomes 40 milliseconds.
        const auto milliseconds = static_cast<Uint32>(std::lround(std::max(seconds, 0.0f) * 1000.0f));
        SDL_GameControllerRumble(controller, MotorStrength(low), MotorStrength(high), milliseconds);
    }
}

void ControllerHaptics::PlayPreset(HapticPresetType preset)
{
    const auto index = static_cast<std::size_t>(preset);
    // The value indexes the table directly, so one beyond its end is ignored. A new preset needs
    // its row at the matching place.
    if (preset != HapticPresetType::None && index < std::size(PresetShapes))
    {
        const RumbleShape& shape = PresetShapes[index];
        Rumble(shape.Low, shape.High, shape.Seconds);
    }
}

void ControllerHaptics::PlayConstant(float amplitude, float frequency, float duration)
{
    // The frequency shares the amplitude out between the motors: 0 is all heavy motor, 1 all light motor.
    const float share = std::clamp(frequency, 0.0f, 1.0f);
    // Amplitude 0.8 at frequency 0.25 gives 0.6 on the heavy motor and 0.2 on the light one.
    Rumble(amplitude * (1.0f - share), amplitude * share, duration);
}

void ControllerHaptics::PlayEmphasis(float amplitude, float frequency)
{
    PlayConstant(amplitude, frequency, EmphasisSeconds);
}

void ControllerHaptics::PlayClip()
{
    if (_clip.Envelope.empty())
    {
        return;
    }
    float peak = 0.0f;
    for (const HapticClip::Point& point : _clip.Envelope)
    {
        peak = std::max(peak, point.Amplitude);
    }
    // The last point's time serves as the length, which relies on the envelope being in time
    // order.
    Rumble(peak, peak, _clip.Envelope.back().Time);
}

void ControllerHaptics::StopClip()
{
    // Checks the flag rather than calling Start, so stopping never brings SDL up. A rumble of zero
    // strength replaces whatever is running, presets included.
    if (_started)
    {
        Rumble(0.0f, 0.0f, 0.0f);
    }
}

void ControllerHaptics::Vibrate()
{
    Rumble(1.0f, 1.0f, PlainVibrationSeconds);
}
