#pragma once

#include "engine/core/GameObject.h"
#include "engine/platform/AudioDevice.h"
#include "game/core/FinalStageState.h"
#include "game/core/GameState.h"
#include "game/core/PinChunkPerfectData.h"
#include "game/core/PlayerSettings.h"
#include "kit/core/Observer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class Ball;

// The game's sound: listens to the flow controller's subjects and events, the ball, the pins, the meter, the buttons
// and the coin balance, and plays the matching cues on Audio::Device(): a rolling loop that follows the ball's speed,
// pin knocks that grow into one crash when many pins fall together, the Strike and Split stings, the pads, the fall,
// the meter's ticks and confirmation, the final shot, the coin count, button clicks and the menu's music. Follows the
// game's time scale (a slow-motion Strike sounds slow) and holds every sound while the game is paused. Heeds the
// player's sound and music settings. One per scene; silent when no audio device is set.
class SoundManager : public ComponentOf<SoundManager>
{
public:
    // Knock-downs that arrive within KnockWindow seconds of game time make one sound; CrashPins or more of them make
    // the crash instead of a clatter.
    static constexpr float KnockWindow = 0.06f;
    static constexpr int CrashPins = 4;
    // Clatters playing at once at most; a new one cuts the oldest.
    static constexpr std::size_t MaxClatterVoices = 3;
    // Seconds of real time between two coins of the count, and the most coins counted aloud.
    static constexpr float CoinInterval = 0.07f;
    static constexpr int MaxCoinSounds = 10;

    // Puts the game's clips on the device when it lacks them, and listens to the scene.
    void Start() override;
    void Update() override;
    // Turns the knocks gathered this frame into sounds.
    void LateUpdate() override;
    // Ends its loops: the rolling sound and the music.
    void OnDestroy() override;

private:
    AudioVoice Play(std::string_view clip, float gain, float pitch = 1.0f, bool followsTimeScale = false);
    void ListenToScene();
    void BindGameState(GameState state);
    void BindFinalStageState(FinalStageState state);
    void OnSettingChanged(PlayerSetting setting);
    void OnCoins(std::int32_t coins);
    void OnPerfect(PinChunkPerfectData data);
    void PlayKnocks(int pins);
    void UpdateRolling();
    void UpdateMusic();
    void StopVoice(AudioVoice& voice, float fadeSeconds);

    bool _silent = true;
    bool _soundOn = true;
    bool _musicOn = true;
    GameState _gameState = GameState::Empty;
    bool _paused = false;
    float _timeScale = 1.0f;

    WeakRef<::Ball> _ball;
    Vector3 _lastBallPosition{};
    float _restingBallY = 0.0f;
    float _lastSpeedZ = 0.0f;
    float _ballSpeed = 0.0f;
    AudioVoice _roll = 0;
    AudioVoice _music = 0;

    int _pendingHits = 0;
    int _pendingKnocks = 0;
    int _windowKnocks = 0;
    double _windowEnd = 0.0;
    // Knock-downs before this game time belong to a crash already playing.
    double _crashUntil = -1.0;
    double _lastHit = -1.0;
    std::array<AudioVoice, MaxClatterVoices> _clatters{};
    std::size_t _nextClatter = 0;

    std::int32_t _coins = 0;
    int _coinsToCount = 0;
    int _coinsCounted = 0;
    double _nextCoinAt = 0.0;

    std::shared_ptr<GorvoGameKit::Core::Observer<GameState>> _gameStateObserver;
    std::shared_ptr<GorvoGameKit::Core::Observer<FinalStageState>> _finalStageStateObserver;
    std::shared_ptr<GorvoGameKit::Core::Observer<std::int32_t>> _coinsObserver;
    std::shared_ptr<GorvoGameKit::Core::Observer<PlayerSetting>> _settingsObserver;
};
