#include "game/autoplay/AutoPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "game/core/CacheManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/gameplay/Ball.h"
#include "game/level/RoadManager.h"
#include "game/presentation/MeterUI.h"

#include <algorithm>
#include <cmath>

namespace
{
// Game seconds a screen is looked at before its button is tapped; also lets the screen's listeners start.
constexpr double ReactionSeconds = 0.3;
// Sideways speed the ball is steered at per unit of distance from where it should be, and its upper bound.
constexpr float SteeringGain = 10.0f;
constexpr float MaxLateralSpeed = 5.0f;
// The finger stays this far from the screen's left and right edges; reaching the margin it lifts and grips again.
constexpr float EdgeMargin = 0.1f;
// Where the finger goes down to steer, as fractions of the screen: the middle, low, where a thumb rests.
constexpr float GripX = 0.5f;
constexpr float GripY = 0.3f;
// The widest aim error (either way) of a player of skill 0, world units.
constexpr float WorstAimError = 0.5f;
// Seconds of travel ahead in which a player of skill 1 notices hazards.
constexpr float BestHazardSeconds = 1.0f;
// The slowest reaction to the wanted meter tile (skill 0), seconds.
constexpr double SlowestMeterReaction = 0.4;
// After this long at the meter the player takes whatever tile comes next.
constexpr double MeterPatienceSeconds = 8.0;
// The meter's highest multiplier.
constexpr int MaxMultiplier = 5;
constexpr float DefaultBallRadius = 0.25f;

Vector2 Centre(const Rect& rect)
{
    return Vector2(rect.X + 0.5f * rect.Width, rect.Y + 0.5f * rect.Height);
}
} // namespace

AutoPlayer::AutoPlayer(float skill, int attempts, std::uint64_t seed)
    : _skill(std::clamp(skill, 0.0f, 1.0f)), _attemptsWanted(std::max(attempts, 0)),
      // xorshift must not start from 0.
      _random(seed * 2654435761u + 0x9E3779B97F4A7C15ull)
{
    _state.Position =
        Vector2(GripX * static_cast<float>(Screen::Width()), GripY * static_cast<float>(Screen::Height()));
}

AutoPlayer::~AutoPlayer()
{
    GorvoGameKit::Core::DisposeAndClear(_pointsObserver);
}

PointerState AutoPlayer::Poll()
{
    _state.WentDown = false;
    _state.WentUp = false;
    const Services* services = Services::Instance();
    GameManager* gameManager = services ? services->GameManager() : nullptr;
    if (_finished || !gameManager)
    {
        Release();
        return _state;
    }
    if (gameManager != _gameManager.Get())
    {
        // A scene loaded since the last poll is first drawn by the frame this poll begins: nothing of it has been
        // seen yet, so the player reacts to it from the next poll.
        BeginAttempt(*gameManager);
        return _state;
    }
    const double now = Time::CurrentTime();
    const GameState state = gameManager->GameState();
    const FinalStageState finalState = gameManager->FinalStageState();
    if (state != _seenGameState || finalState != _seenFinalStageState)
    {
        _seenGameState = state;
        _seenFinalStageState = finalState;
        _stateSince = now;
        _foundButtons.clear();
    }
    switch (state)
    {
    case GameState::Menu:
        Release();
        if (!_roadRead)
        {
            ReadRoad(*services, *gameManager);
        }
        _road.Observe(now);
        TapButton(StartButtonName);
        break;
    case GameState::Game:
        Steer(*services, *gameManager);
        break;
    case GameState::Final:
        Release();
        if (finalState == FinalStageState::User)
        {
            ConfirmMeter(now);
        }
        break;
    case GameState::LevelCompleted:
        Release();
        EndAttempt(*gameManager, AttemptReport::Outcome::Completed);
        if (!_pressedOn && (TapButton(NextButtonName) || TapButton(PerfectNextButtonName)))
        {
            _pressedOn = true;
        }
        break;
    case GameState::LevelFailed:
        Release();
        EndAttempt(*gameManager, AttemptReport::Outcome::Failed);
        if (!_pressedOn && TapButton(RetryButtonName))
        {
            _pressedOn = true;
        }
        break;
    case GameState::Empty:
    case GameState::Loading:
        break;
    }
    if (!_reported && now - _attemptStart > PatienceSeconds)
    {
        EndAttempt(*gameManager, AttemptReport::Outcome::TimedOut);
    }
    // A player that cannot get on stops, like one that has played every attempt it was asked for.
    const bool stuck = _reported && _report.Result == AttemptReport::Outcome::TimedOut;
    if (stuck || (_pressedOn && _attemptsWanted > 0 && _attempt >= _attemptsWanted))
    {
        _finished = true;
        Engine::RequestQuit();
    }
    return _state;
}

void AutoPlayer::BeginAttempt(GameManager& gameManager)
{
    GorvoGameKit::Core::DisposeAndClear(_pointsObserver);
    _gameManager = WeakRef<GameManager>(&gameManager);
    ++_attempt;
    _report = AttemptReport{};
    _report.Attempt = _attempt;
    _reported = false;
    _pressedOn = false;
    _roadRead = false;
    _confirmAt = -1.0;
    _seenGameState = GameState::Empty;
    _seenFinalStageState = FinalStageState::Empty;
    _attemptStart = Time::CurrentTime();
    _attemptWallStart = std::chrono::steady_clock::now();
    // Each knock-down raises the score by one step.
    _pointsObserver = gameManager.PointsSubject().Subscribe(
        [this](const GameScore& score)
        {
            if (score.CurrentPoints > score.PreviousPoints)
            {
                ++_report.PinsDown;
            }
        });
    gameManager.OnPinChunkPerfect.AddListener(
        [this](PinChunkPerfectData data)
        {
            ++_report.Perfects;
            switch (GameManager::PerfectDataToAction(data))
            {
            case PerfectAction::Strike:
                ++_report.Strikes;
                break;
            case PerfectAction::Split:
                ++_report.Splits;
                break;
            case PerfectAction::None:
                break;
            }
        });
    _wantedMultiplier = NextRandom() < _skill ? MaxMultiplier : 2 + static_cast<int>(NextRandom() * 4.0f) % 4;
}

void AutoPlayer::EndAttempt(GameManager& gameManager, AttemptReport::Outcome outcome)
{
    if (_reported)
    {
        return;
    }
    _reported = true;
    _report.Result = outcome;
    _report.Level = gameManager.Level();
    _report.TotalPins = gameManager.TotalPinCount();
    _report.CoinsAfter = CacheManager::Coins();
    _report.GameSeconds = Time::CurrentTime() - _attemptStart;
    _report.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - _attemptWallStart).count();
    OnAttemptFinished.Invoke(_report);
}

void AutoPlayer::ReadRoad(const Services& services, const GameManager& gameManager)
{
    _roadRead = true;
    const Ball* ball = gameManager.Ball();
    const SphereCollider* sphere = ball ? ball->GetGameObject().GetComponent<SphereCollider>() : nullptr;
    _ballRadius = sphere ? sphere->Radius() * std::abs(ball->GetTransform().LossyScale().x) : DefaultBallRadius;
    const RoadManager* road = services.RoadManager();
    if (!road)
    {
        return;
    }
    _road.Read(road->GetGameObject(),
               [this] { return (1.0f - _skill) * WorstAimError * (2.0f * NextRandom() - 1.0f); });
}

void AutoPlayer::Steer(const Services& services, GameManager& gameManager)
{
    const Ball* ball = gameManager.Ball();
    if (!ball)
    {
        return;
    }
    if (!_roadRead)
    {
        ReadRoad(services, gameManager);
    }
    const float width = static_cast<float>(Screen::Width());
    if (!_state.IsHeld)
    {
        _state.WentDown = true;
        _state.IsHeld = true;
        _state.Position = Vector2(GripX * width, GripY * static_cast<float>(Screen::Height()));
        return;
    }
    const GameSettings& settings = services.GameSettings();
    if (settings.BallDisplacementSensitivityX <= 0.0f)
    {
        return;
    }
    RoadReader::Sight sight;
    sight.HazardSeconds = _skill * BestHazardSeconds;
    sight.Clearance = 0.02f + 0.08f * _skill;
    sight.LateralSpeed = 0.6f * MaxLateralSpeed;
    const Vector3 position = ball->GetTransform().Position();
    const float limit = 0.5f * settings.BallBarrierMaxDeltaX;
    const float steerX = _road.SteerX(position, _ballRadius, ball->SpeedZ(), limit, sight, Time::CurrentTime());
    const float lateralSpeed = std::clamp((steerX - position.x) * SteeringGain, -MaxLateralSpeed, MaxLateralSpeed);
    // Every pixel moves the ball by the same amount, so a frame's drag is its share of the wanted sideways speed.
    const float pixels = lateralSpeed * Time::DeltaTime() * width / settings.BallDisplacementSensitivityX;
    const float x = _state.Position.x + pixels;
    if (x < EdgeMargin * width || x > (1.0f - EdgeMargin) * width)
    {
        Release();
        return;
    }
    _state.Position.x = x;
}

void AutoPlayer::ConfirmMeter(double now)
{
    if (!_meter || !_meter->GetGameObject().ActiveInHierarchy())
    {
        _meter = WeakRef<MeterUI>(Engine::Current().ActiveScene().FindFirst<MeterUI>());
    }
    const MeterUI* meter = _meter.Get();
    if (!meter || (_confirmAt < 0.0 && now - _stateSince < ReactionSeconds))
    {
        return;
    }
    // It waits for its tile, then reacts after its reaction time; out of patience it takes the next tile that comes.
    const int shown = meter->CurrentMultiplier();
    if (_confirmAt < 0.0 && (shown == _wantedMultiplier || now - _stateSince > MeterPatienceSeconds))
    {
        _confirmAt = now + (1.0 - _skill) * SlowestMeterReaction * NextRandom();
    }
    if (_confirmAt >= 0.0 && now >= _confirmAt && TapButton(ConfirmButtonName))
    {
        _report.Multiplier = shown;
    }
}

bool AutoPlayer::TapButton(std::string_view name)
{
    if (Time::CurrentTime() - _stateSince < ReactionSeconds)
    {
        return false;
    }
    Button* button = FindButton(name);
    if (!button || !button->IsInteractable())
    {
        return false;
    }
    _state.Position = Centre(RectLayout::PixelRectOf(button->GetGameObject()));
    _state.WentDown = true;
    _state.WentUp = true;
    _state.IsHeld = false;
    return true;
}

Button* AutoPlayer::FindButton(std::string_view name)
{
    for (const WeakRef<Button>& found : _foundButtons)
    {
        if (found && found->GetGameObject().ActiveInHierarchy() && found->GetGameObject().Name() == name)
        {
            return found.Get();
        }
    }
    Button* button = SearchButton(name);
    if (button)
    {
        std::erase_if(_foundButtons,
                      [name](const WeakRef<Button>& found) { return !found || found->GetGameObject().Name() == name; });
        _foundButtons.emplace_back(button);
    }
    return button;
}

Button* AutoPlayer::SearchButton(std::string_view name)
{
    _canvases.clear();
    Canvas::Collect(Engine::Current().ActiveScene(), _canvases);
    for (const Canvas* canvas : _canvases)
    {
        _objects.clear();
        canvas->CollectObjects(_objects);
        for (const GameObject* object : _objects)
        {
            if (object->Name() == name)
            {
                if (Button* button = object->GetComponent<Button>())
                {
                    return button;
                }
            }
        }
    }
    return nullptr;
}

void AutoPlayer::Release()
{
    if (_state.IsHeld)
    {
        _state.IsHeld = false;
        _state.WentUp = true;
    }
}

float AutoPlayer::NextRandom()
{
    _random ^= _random >> 12;
    _random ^= _random << 25;
    _random ^= _random >> 27;
    return static_cast<float>((_random * 2685821657736338717ull) >> 40) / 16777216.0f;
}
