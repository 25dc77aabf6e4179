#pragma once

#include "engine/core/ListenerEvent.h"
#include "engine/core/PointerSource.h"
#include "engine/core/WeakRef.h"
#include "game/autoplay/AttemptReport.h"
#include "game/autoplay/RoadReader.h"
#include "game/core/FinalStageState.h"
#include "game/core/GameScore.h"
#include "game/core/GameState.h"
#include "kit/core/Observer.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class Button;
class Canvas;
class GameManager;
class GameObject;
class MeterUI;
class Services;

// The built-in player: a pointer source that plays the game through the same pointer a person uses. It taps the
// start, confirm, next and retry buttons where the screens show them, reads the road ahead (pin groups and their
// perfect spots, gutters, holes) and drags sideways to steer, and confirms the final meter on a tile it picks. Skill,
// from 0 to 1, decides how well it aims at perfect spots, how early it sees hazards, and which tile it waits for and
// how quickly it reacts to it. After every attempt it raises OnAttemptFinished; once it has played the attempts it was
// asked for (and pressed on), or an attempt has timed out, it asks the engine to quit.
//
// Set it as the engine's pointer source, or as the source a UiPointerSource wraps so that its taps reach the buttons.
// It must outlive the engine that polls it.
class AutoPlayer final : public PointerSource
{
public:
    // The buttons it looks for, by object name, on the active screens.
    static constexpr std::string_view StartButtonName = "StartButton";
    static constexpr std::string_view ConfirmButtonName = "ConfirmButton";
    static constexpr std::string_view NextButtonName = "NextButton";
    static constexpr std::string_view PerfectNextButtonName = "PerfectNextButton";
    static constexpr std::string_view RetryButtonName = "RetryButton";
    // Game seconds after which an attempt that has neither been completed nor failed counts as timed out.
    static constexpr double PatienceSeconds = 600.0;

    // skill is clamped to 0..1; attempts 0 plays on for ever; the seed makes its choices replayable (the game's own
    // random draws are left alone).
    AutoPlayer(float skill, int attempts, std::uint64_t seed);
    ~AutoPlayer() override;
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    ListenerEvent<const AttemptReport&> OnAttemptFinished;

    // Every attempt wanted has been played, or one timed out.
    bool Finished() const { return _finished; }

    PointerState Poll() override;

private:
    void BeginAttempt(GameManager& gameManager);
    void EndAttempt(GameManager& gameManager, AttemptReport::Outcome outcome);
    void ReadRoad(const Services& services, const GameManager& gameManager);
    void Steer(const Services& services, GameManager& gameManager);
    void ConfirmMeter(double now);
    // Taps the named button once it has been on screen for a moment and can be used; false when there is none.
    bool TapButton(std::string_view name);
    // The named button on the active screens: the one found before on this screen while it is still shown there.
    Button* FindButton(std::string_view name);
    Button* SearchButton(std::string_view name);
    void Release();
    // Uniform in [0, 1).
    float NextRandom();

    float _skill;
    int _attemptsWanted;
    std::uint64_t _random;
    RoadReader _road;

    PointerState _state;
    bool _finished = false;
    int _attempt = 0;
    WeakRef<GameManager> _gameManager;
    std::shared_ptr<GorvoGameKit::Core::Observer<GameScore>> _pointsObserver;
    GameState _seenGameState = GameState::Empty;
    FinalStageState _seenFinalStageState = FinalStageState::Empty;
    double _stateSince = 0.0;
    bool _roadRead = false;
    bool _reported = false;
    bool _pressedOn = false;
    float _ballRadius = 0.0f;
    int _wantedMultiplier = 5;
    double _confirmAt = -1.0;
    // Found once a scene, not by a walk of the scene every frame at the meter.
    WeakRef<MeterUI> _meter;
    AttemptReport _report;
    double _attemptStart = 0.0;
    std::chrono::steady_clock::time_point _attemptWallStart;
    // The buttons found on the current screens, kept until the game state changes: a screen is searched once.
    std::vector<WeakRef<::Button>> _foundButtons;
    // Scratch storage of the button search, kept from frame to frame.
    std::vector<Canvas*> _canvases;
    std::vector<const GameObject*> _objects;
};
