/*
 * Turns events from the scene into cues on the audio device. Ball hits and knock-downs are merely
 * counted by their listeners; the late update merges those counts by game time into a knock, a
 * clatter or a crash. The per-frame update passes pause and time scale on to the device, steers
 * the rolling loop and spreads the coin sounds out in real time. Loops and clatters are held as
 * voice handles, where 0 means none. Without a device at start nothing is subscribed and the frame
 * methods return at once.
 */
#include "game/feedback/SoundManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Audio.h"
#include "engine/ui/Button.h"
#include "game/core/CacheManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/feedback/SoundBank.h"
#include "game/gameplay/Ball.h"
#include "game/gameplay/Pin.h"
#include "game/presentation/AnimatorEventReceiver.h"
#include "game/presentation/FinalUI.h"
#include "game/presentation/MeterUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

using GorvoGameKit::Core::DisposeAndClear;

namespace
{
// The meter's animation names the tile the pointer has reached with this event.
constexpr std::string_view MeterEventName = "AnimationEventReceived";
// The ball counts as in the air this far above where it rests.
constexpr float AirborneHeight = 0.05f;
// Loudness and pitch of the rolling sound at the normal speed; both grow with the speed.
constexpr float RollGainAtNormalSpeed = 0.22f;
// The gain follows the square root of the speed, so this cap is reached at about 4.2 times the
// normal speed: (0.45 / 0.22) squared.
constexpr float RollMaxGain = 0.45f;
constexpr float MusicGain = 0.55f;
// Knocks of the ball on pins closer together than this make one sound.
constexpr double HitInterval = 0.05;
// After a crash, the pins still falling are part of it for this long (game time).
constexpr double CrashLength = 0.5;
// Used after a perfect group, so knock-downs up to 1.2 s later add neither a clatter nor a second
// crash.
constexpr double PerfectCrashLength = 1.2;

// Searches the scene as it stands at the call: components that come into being afterwards get no
// listener.
template <typename T>
void CollectInScene(std::vector<T*>& found)
{
    for (GameObject* root : Engine::Current().ActiveScene().Roots())
    {
        root->GetComponentsInChildren(found, true);
    }
}
} // namespace

void SoundManager::Start()
{
    // Decided once: a device set after this is not picked up.
    _silent = !Audio::HasDevice();
    if (_silent)
    {
        return;
    }
    AudioDevice& device = Audio::Device();
    for (const AudioClip& clip : SoundBank::Clips())
    {
        // The device can already hold the clips from an earlier scene, so each name is added only
        // when it is absent.
        if (!device.HasClip(clip.Name))
        {
            device.AddClip(clip);
        }
    }
    // Both settings are read before ListenToScene, because a state delivered while subscribing
    // leads to UpdateMusic, which reads _musicOn.
    _soundOn = PlayerSettings::Sound();
    _musicOn = PlayerSettings::Music();
    _paused = Time::TimeScale() == 0.0f;
    _timeScale = Time::TimeScale();
    // Sent once without comparing, since Update passes on changes only.
    device.SetPaused(_paused);
    device.SetTimeScale(_timeScale);
    _settingsObserver =
        PlayerSettings::Changed().Subscribe([this](const PlayerSetting& setting) { OnSettingChanged(setting); });
    _coinsObserver = CacheManager::CoinSubject().Subscribe([this](const std::int32_t& coins) { OnCoins(coins); });
    ListenToScene();
}

void SoundManager::ListenToScene()
{
    GameManager* gameManager = Services::Instance()->GameManager();
    if (gameManager == nullptr)
    {
        return;
    }
    // The event listeners below are not removed in OnDestroy, so they hold a weak reference and do
    // nothing once this component is gone. The observers may capture this directly because
    // OnDestroy disposes of them.
    const WeakRef<SoundManager> self(this);
    if (::Ball* ball = gameManager->Ball())
    {
        _ball = ball;
        _lastBallPosition = ball->GetTransform().Position();
        // UpdateRolling measures flight from this height, so the ball has to be at rest on the
        // lane when this runs.
        _restingBallY = _lastBallPosition.y;
    }
    gameManager->OnPinChunkPerfect.AddListener(
        [self](PinChunkPerfectData data)
        {
            if (SoundManager* sound = self.Get())
            {
                sound->OnPerfect(data);
            }
        });

    std::vector<Pin*> pins;
    CollectInScene(pins);
    for (Pin* pin : pins)
    {
        pin->OnPinHitByBall.AddListener(
            [self](PinHitByBallData)
            {
                if (SoundManager* sound = self.Get())
                {
                    // Counted, not played: LateUpdate makes one knock out of however many hits
                    // have gathered.
                    ++sound->_pendingHits;
                }
            });
        pin->OnPinKnockedDown.AddListener(
            [self](Pin&)
            {
                if (SoundManager* sound = self.Get())
                {
                    ++sound->_pendingKnocks;
                }
            });
    }
    std::vector<Button*> buttons;
    CollectInScene(buttons);
    for (Button* button : buttons)
    {
        button->OnClick.AddListener(
            [self]
            {
                if (SoundManager* sound = self.Get())
                {
                    sound->Play(SoundBank::Click, 0.5f);
                }
            });
    }
    std::vector<MeterUI*> meters;
    CollectInScene(meters);
    for (MeterUI* meter : meters)
    {
        for (AnimatorEventReceiver* receiver :
             meter->GetGameObject().GetComponentsInChildren<AnimatorEventReceiver>(true))
        {
            receiver->OnAnimationEventReceived.AddListener(
                [self](const AnimationEvent& animationEvent)
                {
                    SoundManager* sound = self.Get();
                    // Other events from the same receiver pass through here too and must stay
                    // silent.
                    if (sound != nullptr && animationEvent.FunctionName == MeterEventName)
                    {
                        sound->Play(SoundBank::MeterTick, 0.5f);
                    }
                });
        }
    }
    std::vector<FinalUI*> finals;
    CollectInScene(finals);
    for (FinalUI* final : finals)
    {
        // The multiplier's number sets the pitch: a value of 5 plays at 0.9 + 0.25 = 1.15.
        final->OnFinalConfirmed().AddListener(
            [self](FinalMultiplier multiplier)
            {
                if (SoundManager* sound = self.Get())
                {
                    // A bigger multiplier rings higher.
                    sound->Play(SoundBank::MeterConfirm, 0.8f, 0.9f + 0.05f * static_cast<float>(multiplier));
                }
            });
    }
    _gameStateObserver =
        gameManager->GameStateSubject().Subscribe([this](const GameState& state) { BindGameState(state); });
    _finalStageStateObserver = gameManager->FinalStageStateSubject().Subscribe([this](const FinalStageState& state)
                                                                               { BindFinalStageState(state); });
}

// Returns 0 when nothing is played, which callers that keep the handle read as "no voice". The two
// loops go to the device directly: this method offers no looping, and the music must not depend on
// the sound setting.
AudioVoice SoundManager::Play(std::string_view clip, float gain, float pitch, bool followsTimeScale)
{
    if (_silent || !_soundOn)
    {
        return 0;
    }
    AudioVoiceSettings settings;
    settings.Gain = gain;
    settings.Pitch = pitch;
    settings.FollowsTimeScale = followsTimeScale;
    return Audio::Device().Play(clip, settings);
}

// Clears the caller's handle, so a repeated call does nothing; UpdateRolling relies on this when
// it calls every frame while the ball is not rolling.
void SoundManager::StopVoice(AudioVoice& voice, float fadeSeconds)
{
    if (voice != 0)
    {
        Audio::Device().Stop(voice, fadeSeconds);
        voice = 0;
    }
}

void SoundManager::BindGameState(GameState state)
{
    _gameState = state;
    switch (state)
    {
    case GameState::LevelFailed:
        // UpdateRolling would also end the loop in this state; stopping it here first gives the
        // ending its own fade time.
        StopVoice(_roll, 0.1f);
        Play(SoundBank::Fall, 0.8f);
        break;
    case GameState::LevelCompleted:
        StopVoice(_roll, 0.3f);
        break;
    default:
        break;
    }
    UpdateMusic();
}

void SoundManager::BindFinalStageState(FinalStageState state)
{
    if (state == FinalStageState::Shooting)
    {
        Play(SoundBank::FinalShot, 0.8f);
    }
}

void SoundManager::OnSettingChanged(PlayerSetting setting)
{
    if (setting == PlayerSetting::Sound)
    {
        _soundOn = PlayerSettings::Sound();
        // Turning sound back on needs no step here: UpdateRolling starts a new loop when it finds
        // none.
        if (!_soundOn)
        {
            StopVoice(_roll, 0.05f);
            for (AudioVoice& clatter : _clatters)
            {
                StopVoice(clatter, 0.05f);
            }
        }
    }
    else if (setting == PlayerSetting::Music)
    {
        _musicOn = PlayerSettings::Music();
        UpdateMusic();
    }
}

void SoundManager::UpdateMusic()
{
    const bool wanted = _musicOn && _gameState == GameState::Menu;
    // A new voice starts only when none is held, so a repeated menu state or setting change never
    // layers the music.
    if (wanted && _music == 0)
    {
        AudioVoiceSettings settings;
        settings.Gain = MusicGain;
        settings.Loop = true;
        settings.Bus = AudioBus::Music;
        _music = Audio::Device().Play(SoundBank::MenuMusic, settings);
    }
    else if (!wanted)
    {
        StopVoice(_music, 0.4f);
    }
}

void SoundManager::OnCoins(std::int32_t coins)
{
    // The first value is the balance the scene starts with, not a payment.
    if (coins > _coins && _coinsObserver)
    {
        // With 4 coins still to sound and a balance going from 20 to 35, min(4 + 15, 10) leaves
        // 10.
        _coinsToCount = std::min(_coinsToCount + (coins - _coins), MaxCoinSounds);
        // Keeps the spacing if a count is already running, and starts at once if the last one is
        // long over.
        _nextCoinAt = std::max(_nextCoinAt, Time::UnscaledTime());
    }
    // Losses are recorded as well, so the next gain is measured from the lower balance.
    _coins = coins;
}

void SoundManager::OnPerfect(PinChunkPerfectData data)
{
    switch (GameManager::PerfectDataToAction(data))
    {
    case PerfectAction::Strike:
        Play(SoundBank::Strike, 0.75f);
        break;
    case PerfectAction::Split:
        Play(SoundBank::Split, 0.75f);
        break;
    default:
        break;
    }
    // The whole group is thrown over at once: one crash for all of it.
    Play(SoundBank::PinCrash, 1.0f, 1.0f, true);
    _crashUntil = Time::CurrentTime() + PerfectCrashLength;
    // Knocks already gathered belong to this crash too; left in place, they would sound again when
    // their window closes.
    _pendingKnocks = 0;
    _windowKnocks = 0;
}

void SoundManager::PlayKnocks(int pins)
{
    if (pins >= CrashPins)
    {
        // Four pins give 0.75, and nine or more reach full loudness.
        Play(SoundBank::PinCrash, std::min(0.55f + 0.05f * static_cast<float>(pins), 1.0f), 1.0f, true);
        _crashUntil = Time::CurrentTime() + CrashLength;
        return;
    }
    AudioVoice& slot = _clatters[_nextClatter];
    // The slots are used in turn, so the one about to be refilled holds the oldest clatter.
    StopVoice(slot, 0.03f);
    // Two pins give a gain of 0.54. The pitch steps through 0.94, 0.98 and 1.02 with the slot, so
    // neighbouring clatters differ.
    slot = Play(SoundBank::PinClatter, 0.3f + 0.12f * static_cast<float>(pins),
                0.94f + 0.04f * static_cast<float>(_nextClatter), true);
    _nextClatter = (_nextClatter + 1) % MaxClatterVoices;
}

void SoundManager::Update()
{
    if (_silent)
    {
        return;
    }
    AudioDevice& device = Audio::Device();
    const float timeScale = Time::TimeScale();
    if (const bool paused = timeScale == 0.0f; paused != _paused)
    {
        _paused = paused;
        device.SetPaused(paused);
    }
    // Zero is left to SetPaused. _timeScale keeps the last running value, so resuming at the same
    // scale sends nothing.
    if (timeScale != _timeScale && timeScale > 0.0f)
    {
        _timeScale = timeScale;
        device.SetTimeScale(timeScale);
    }
    UpdateRolling();

    // The coin count runs on real time: it belongs to the screen, not to the game.
    if (_coinsToCount > 0 && Time::UnscaledTime() >= _nextCoinAt && !_paused)
    {
        Play(SoundBank::Coin, 0.6f, 1.0f + 0.04f * static_cast<float>(_coinsCounted));
        ++_coinsCounted;
        --_coinsToCount;
        // Counted from now, not from the planned moment, so a slow frame delays the remaining
        // coins instead of bunching them.
        _nextCoinAt = Time::UnscaledTime() + CoinInterval;
    }
}

void SoundManager::UpdateRolling()
{
    ::Ball* ball = _ball.Get();
    const bool rolling = ball != nullptr && (_gameState == GameState::Game || _gameState == GameState::Final);
    if (!rolling || !_soundOn)
    {
        StopVoice(_roll, 0.15f);
        return;
    }
    const Vector3 position = ball->GetTransform().Position();
    const float delta = Time::DeltaTime();
    // A frame without game time would divide by zero, so the last speed is kept.
    if (delta > 0.0f)
    {
        // Height is left out: a jump or a drop does not count as rolling speed.
        const float measured = std::hypot(position.x - _lastBallPosition.x, position.z - _lastBallPosition.z) / delta;
        // A little smoothing: the physics steps do not fall evenly into frames.
        _ballSpeed += (measured - _ballSpeed) * 0.3f;
    }
    _lastBallPosition = position;

    const float normalSpeed = std::max(Services::Instance()->GameSettings().BallSpeed, 0.01f);
    if (_gameState == GameState::Game)
    {
        const float speedZ = ball->SpeedZ();
        // A cue needs a change that also leads away from the normal speed. With a normal speed of
        // 10, going to 15 sounds, while coming back to 10 is silent.
        if (speedZ > _lastSpeedZ + 0.01f && speedZ > normalSpeed)
        {
            Play(SoundBank::SpeedUp, 0.7f);
        }
        else if (speedZ < _lastSpeedZ - 0.01f && speedZ < normalSpeed && speedZ > 0.0f)
        {
            Play(SoundBank::SpeedDown, 0.7f);
        }
        _lastSpeedZ = speedZ;
    }

    const float ratio = _ballSpeed / normalSpeed;
    const bool airborne = position.y > _restingBallY + AirborneHeight;
    // In the air the loop is muted, not stopped, so the same voice carries on after the landing.
    const float gain = airborne ? 0.0f : std::min(RollGainAtNormalSpeed * std::sqrt(ratio), RollMaxGain);
    // Normal speed gives pitch 1, half speed 0.775, and the upper limit is met at about 3.2 times
    // the normal speed.
    const float pitch = std::clamp(0.55f + 0.45f * ratio, 0.5f, 2.0f);
    if (_roll == 0)
    {
        AudioVoiceSettings settings;
        settings.Gain = gain;
        settings.Pitch = pitch;
        settings.Loop = true;
        settings.FollowsTimeScale = true;
        _roll = Audio::Device().Play(SoundBank::Roll, settings);
    }
    else
    {
        Audio::Device().SetVoice(_roll, gain, pitch);
    }
}

void SoundManager::LateUpdate()
{
    if (_silent)
    {
        return;
    }
    const double now = Time::CurrentTime();
    // Hits that come too soon stay pending and sound once the interval is over.
    if (_pendingHits > 0 && now - _lastHit >= HitInterval)
    {
        const float normalSpeed = std::max(Services::Instance()->GameSettings().BallSpeed, 0.01f);
        // At normal speed the gain is 0.6; it reaches 0.9 at three times that speed.
        Play(SoundBank::PinHit, std::clamp(0.45f + 0.15f * _ballSpeed / normalSpeed, 0.3f, 0.9f), 1.0f, true);
        _lastHit = now;
        _pendingHits = 0;
    }
    if (_pendingKnocks > 0)
    {
        if (now < _crashUntil)
        {
            _pendingKnocks = 0;
        }
        else
        {
            // The first knock opens the window and later ones do not extend it. Two pins at 1.00 s
            // and three at 1.04 s are played together from 1.06 s on, as a crash of five.
            if (_windowKnocks == 0)
            {
                _windowEnd = now + KnockWindow;
            }
            _windowKnocks += _pendingKnocks;
            _pendingKnocks = 0;
        }
    }
    if (_windowKnocks > 0 && now >= _windowEnd)
    {
        PlayKnocks(_windowKnocks);
        _windowKnocks = 0;
    }
}

void SoundManager::OnDestroy()
{
    // Start never touched the device when silent, so it is left alone here as well.
    if (!_silent)
    {
        StopVoice(_roll, 0.1f);
        StopVoice(_music, 0.3f);
    }
    // These callbacks hold a plain this, so they have to end before the object does.
    DisposeAndClear(_gameStateObserver);
    DisposeAndClear(_finalStageStateObserver);
    DisposeAndClear(_coinsObserver);
    DisposeAndClear(_settingsObserver);
}
