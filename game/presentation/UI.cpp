/*
 * Turns the game's state into visible screens and its points into text. Start wires the buttons
 * and subscribes to the GameManager; from then on state changes choose a list of screens, and
 * every screen outside that list is switched off. Point changes start a tween that only records
 * the number, and LateUpdate writes the last one recorded to the labels. Resolved pin groups bring
 * up a feedback text and, when the whole group fell, an emoticon from a pool filled at the start.
 */
#include "game/presentation/UI.h"

#include "engine/animation/Animator.h"
#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/core/CacheManager.h"
#include "game/core/DebugSettings.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/gameplay/GameplayTrace.h"
#include "game/presentation/AuthoringError.h"
#include "game/presentation/FinalUI.h"
#include "game/presentation/LabelText.h"
#include "game/presentation/LevelCompleted.h"
#include "game/presentation/UIFeedbackHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

namespace
{
constexpr std::string_view Kind = "UI";
// Seconds of game time an emoticon effect lives.
constexpr float EmoticonLifetime = 10.0f;
// Copies of each emoticon made at the start: whole groups come a few seconds apart at the most.
constexpr int EmoticonsKept = 4;

// The Services instance must exist whenever this is called. The manager itself may be missing, so
// callers test the result.
GameManager* Manager()
{
    return Services::Instance()->GameManager();
}

// The registry's controller is fetched at the moment of the click: the scene may have been rebuilt since wiring.
void WireButton(const WeakRef<Button>& button, const UI& owner, std::string_view field,
                void (GameManager::*operation)())
{
    if (AuthoringError::CheckSet(button, owner, Kind, field))
    {
        // The handler captures only the member function pointer and nothing of this UI, so it does
        // not depend on the UI's lifetime. Without a manager the click does nothing.
        button->OnClick.AddListener(
            [operation]
            {
                if (GameManager* gameManager = Manager())
                {
                    (gameManager->*operation)();
                }
            });
    }
}
} // namespace

void UI::Start()
{
    // The order must match ScreenNames: the error report below and the screen trace pair the two
    // by index.
    _canvasList = {Loading, Menu, Game, Final, LevelCompleted, LevelPerfect, LevelFailed, DebugUI};
    for (std::size_t i = 0; i < ScreenCount; ++i)
    {
        AuthoringError::CheckSet(_canvasList[i], *this, Kind, ScreenNames[i]);
    }
    _traceScreens = GetGameObject().GetScene().FindFirst<GameplayTrace>(true) != nullptr;

    WireButton(_startLevelButton, *this, "_startLevelButton", &GameManager::StartLevel);
    WireButton(_nextLevelButton, *this, "_nextLevelButton", &GameManager::NextLevel);
    WireButton(_perfectNextLevelButton, *this, "_perfectNextLevelButton", &GameManager::NextLevel);
    WireButton(_retryLevelButton, *this, "_retryLevelButton", &GameManager::RetryLevel);
    WireButton(_levelCompletedRetryButton, *this, "_levelCompletedRetryButton", &GameManager::RetryLevel);
    if (AuthoringError::CheckSet(_finalUI, *this, Kind, "_finalUI"))
    {
        // This listener is not removed in OnDestroy; the weak reference turns it into a no-op once
        // the UI is gone.
        _finalUI->OnFinalConfirmed().AddListener(
            [self = WeakRef<UI>(this)](FinalMultiplier finalMultiplier)
            {
                if (self)
                {
                    self->HandleFinalButtonPressed(finalMultiplier);
                }
            });
    }
    if (AuthoringError::CheckSet(_gameSpawnParent, *this, Kind, "_gameSpawnParent"))
    {
        FillEmoticonPools();
    }
    // Rewards are optional: unlike the final UI, a missing one is not reported.
    if (_rewards)
    {
        _rewards->onCompleteWithCoins.AddListener(
            []
            {
                if (GameManager* gameManager = Manager())
                {
                    gameManager->NextLevel();
                }
            });
    }

    GameManager* gameManager = Manager();
    if (gameManager)
    {
        // The observers capture this directly, with no weak reference, so they must be disposed
        // before the UI goes; OnDestroy does that.
        _gameStateObserver =
            gameManager->GameStateSubject().Subscribe([this](const GameState& state) { BindGameState(state); });
        _finalStageStateObserver = gameManager->FinalStageStateSubject().Subscribe([this](const FinalStageState& state)
                                                                                   { BindFinalStageState(state); });
    }
    // The saved level counts from 0, the screen from 1.
    LabelText::Set(_levelNumberText.Get(), "LEVEL {}", std::int64_t{CacheManager::GetLevel()} + 1);
    if (!gameManager)
    {
        AuthoringError::Report(*this, Kind, "the scene has no GameManager; the screens and points stay as they are");
        return;
    }
    // The starting points are written directly, without a count, so the labels are right before
    // the first change arrives.
    WritePoints(gameManager->Points().CurrentPoints);
    _pointsObserver =
        gameManager->PointsSubject().Subscribe([this](const GameScore& score) { PlayAddPointsAnimation(score); });
    gameManager->OnPinsKnockDownResolved.AddListener(
        [self = WeakRef<UI>(this)](PinKnockDownResult result)
        {
            if (self)
            {
                self->OnPinsKnockedDownResolved(result);
            }
        });
}

// Ends the three subscriptions that hold a plain pointer to this UI. The event listeners added in
// Start hold a weak reference or nothing of it, and need no removal.
void UI::OnDestroy()
{
    DisposeAndClear(_gameStateObserver);
    DisposeAndClear(_finalStageStateObserver);
    DisposeAndClear(_pointsObserver);
}

void UI::BindGameState(GameState state)
{
    switch (state)
    {
    // These two leave the screens as they are. During the final, BindFinalStageState chooses them
    // instead.
    case GameState::Empty:
    case GameState::Final:
        break;
    case GameState::Loading:
        UpdateCanvasVisibilityImmediately({Loading});
        break;
    case GameState::Menu:
        if (DevelopmentBuild::IsOn() && Services::Instance()->DebugSettings().UseDebugUI)
        {
            UpdateCanvasVisibilityImmediately({Menu, DebugUI});
        }
        else
        {
            UpdateCanvasVisibilityImmediately({Menu});
        }
        break;
    case GameState::Game:
        UpdateCanvasVisibilityImmediately({Game});
        break;
    case GameState::LevelCompleted:
    {
        const GameManager* gameManager = Manager();
        // Perfect means one point for every pin of the level: 30 points with 30 pins opens
        // LevelPerfect, 29 opens LevelCompleted. Without a manager it counts as not perfect.
        const bool perfect = gameManager && gameManager->Points().CurrentPoints == gameManager->TotalPinCount();
        UpdateCanvasVisibilityImmediately({perfect ? LevelPerfect : LevelCompleted});
        break;
    }
    case GameState::LevelFailed:
        // The screens already open stay until the delay has passed. A state that sets its own
        // screens before then cancels the defeat screen.
        UpdateCanvasVisibility({Game, LevelFailed}, Services::Instance()->GameSettings().DefeatDelay);
        break;
    }
}

void UI::BindFinalStageState(FinalStageState state)
{
    switch (state)
    {
    case FinalStageState::Empty:
        break;
    case FinalStageState::Positioning:
    case FinalStageState::Shooting:
        UpdateCanvasVisibilityImmediately({Game});
        break;
    // Only this stage adds the Final screen, over the game; the stages above take it away again.
    case FinalStageState::User:
        UpdateCanvasVisibilityImmediately({Game, Final});
        break;
    }
}

void UI::UpdateCanvasVisibility(const ScreenList& toShow, float delay)
{
    if (delay == 0.0f)
    {
        UpdateCanvasVisibilityImmediately(toShow);
        return;
    }
    ResetCanvasVisibilityRoutine();
    // The list is copied to a member because callers pass a temporary, which is gone by the time
    // the routine runs.
    _delayedScreens = toShow;
    _updateCanvasRoutine = StartRoutine(delay, [this] { UpdateCanvasVisibilityImmediately(_delayedScreens); });
}

void UI::UpdateCanvasVisibilityImmediately(const ScreenList& toShow)
{
    // A pending delayed change is dropped first, or it would later replace the screens chosen here
    // with older ones.
    ResetCanvasVisibilityRoutine();
    for (std::size_t i = 0; i < ScreenCount; ++i)
    {
        const Canvas* screen = _canvasList[i].Get();
        if (!screen)
        {
            continue;
        }
        // Screens are compared by identity. The current screen is not null here, so an unset entry
        // in toShow matches nothing.
        const bool show = std::any_of(toShow.begin(), toShow.end(),
                                      [screen](const WeakRef<Canvas>& shown) { return shown.Get() == screen; });
        GameObject& object = screen->GetGameObject();
        // The trace logs only real changes, so it has to compare before SetActive below.
        if (_traceScreens && object.ActiveSelf() != show)
        {
            Log::Info("Trace {:.2f} s: screen {} {}", Time::CurrentTime(), ScreenNames[i], show ? "opened" : "closed");
        }
        object.SetActive(show);
    }
}

void UI::ResetCanvasVisibilityRoutine()
{
    if (_updateCanvasRoutine)
    {
        _updateCanvasRoutine.Stop();
        _updateCanvasRoutine = RoutineHandle();
    }
}

// Counts from the previous to the current points. Each step only records a number through
// UpdatePoints, so if several counts step in one frame the last one recorded wins and the labels
// are written once.
void UI::PlayAddPointsAnimation(GameScore gameScore)
{
    Tween::Value(*this, static_cast<float>(gameScore.PreviousPoints), static_cast<float>(gameScore.CurrentPoints),
                 PointsAnimationDuration,
                 [this](float points)
                 {
                     // In the default rounding mode nearbyint sends a half to the even neighbour.
                     UpdatePoints(static_cast<int>(std::nearbyint(points)));
                 });
    // A count shows its start at once, as it starts.
    WriteCountedPoints();
}

void UI::LateUpdate()
{
    WriteCountedPoints();
}

void UI::WriteCountedPoints()
{
    // Reading and clearing the flag in one step means that each recorded number is handled once,
    // and frames without a count write nothing.
    if (std::exchange(_pointsCounted, false))
    {
        WritePoints(_countedPoints);
    }
}

void UI::UpdatePoints(int current)
{
    _countedPoints = current;
    _pointsCounted = true;
}

void UI::WritePoints(int current)
{
    const GameManager* gameManager = Manager();
    const std::int32_t total = gameManager ? gameManager->TotalPinCount() : 0;
    // A count writes every frame for a second, mostly the same numbers: the texts change only with them.
    if (_shownPoints && _shownPoints->first == current && _shownPoints->second == total)
    {
        return;
    }
    // The total is remembered along with the points, so a new total rewrites the texts even when
    // the points are the same. Before the first write nothing is remembered, so that write always
    // goes through.
    _shownPoints.emplace(current, total);
    LabelText::Set(_levelPointsText.Get(), "{}/{}", current, total);
    LabelText::Set(_levelCompletedPointsText.Get(), "{} on {} pins!", current, total);
}

void UI::OnPinsKnockedDownResolved(PinKnockDownResult result)
{
    // The text appears for any group that lost at least one pin, whatever the game state; the
    // emoticon further down asks for more.
    if (result.KnockedDown >= 1 && _uiFeedback)
    {
        _feedbackText.clear();
        fmt::format_to(std::back_inserter(_feedbackText), "{} on {} pins", result.KnockedDown, result.Total);
        _uiFeedback->ShowText(_feedbackText);
    }
    const GameManager* gameManager = Manager();
    // An emoticon needs the whole group down and the game in play: 7 of 10 stops here, 10 of 10
    // goes on. An empty group, 0 of 0, also passes, but EmoticonPoolFor has no pool for it.
    if (result.KnockedDown != result.Total || !gameManager || gameManager->GameState() != GameState::Game)
    {
        return;
    }
    InstancePool* emoticons = EmoticonPoolFor(result.Total);
    // A pool stays unfilled when its template is not set, so this kind of group then shows no
    // emoticon.
    if (emoticons && emoticons->IsFilled() && _gameSpawnParent)
    {
        GameObject& shown = emoticons->Spawn(EmoticonLifetime);
        // A copy shown before has played its show to the end: it starts again, as on a new copy.
        if (Animator* animator = shown.GetComponent<Animator>())
        {
            if (const AnimatorController* controller = animator->Controller();
                controller && !controller->States.empty())
            {
                // The default state is looked up by index, which is why an empty state list is
                // ruled out first.
                animator->Play(controller->States[static_cast<std::size_t>(controller->DefaultStateIndex)].Id);
            }
        }
    }
}

// Called from Start only when the spawn parent is set, since the copies are made under it.
// Templates that are not set are skipped without a report.
void UI::FillEmoticonPools()
{
    const std::array<std::pair<InstancePool*, const Template*>, 4> emoticons{{
        {&_strikeEmoticons, _emoticonFeedbackStrikeTemplate},
        {&_splitEmoticons, _emoticonFeedbackSplitTemplate},
        {&_veryGoodEmoticons, _emoticonFeedbackVeryGoodTemplate},
        {&_goodEmoticons, _emoticonFeedbackGoodTemplate},
    }};
    for (const auto& [pool, source] : emoticons)
    {
        if (source)
        {
            pool->Fill(*this, *source, EmoticonsKept, _gameSpawnParent.Get());
        }
    }
}

void UI::HandleFinalButtonPressed(FinalMultiplier finalMultiplier)
{
    // The debug switch replaces the player's choice with X5, and only in a development build.
    if (DevelopmentBuild::IsOn() && Services::Instance()->DebugSettings().AlwaysMaxMultiplier)
    {
        finalMultiplier = FinalMultiplier::X5;
    }
    if (GameManager* gameManager = Manager())
    {
        gameManager->FinalShoot(finalMultiplier);
    }
}

// Picks the pool by the size of the group, not by the pins knocked down; the caller has already
// checked that all fell. Sizes 1, 3 and 4 have no emoticon and give null, as do 0 and below.
InstancePool* UI::EmoticonPoolFor(int total)
{
    if (total == 10)
    {
        return &_strikeEmoticons;
    }
    if (total == 2)
    {
        return &_splitEmoticons;
    }
    // 10 has already returned above, so this covers every size from 8 up except the Strike.
    if (total == 8 || total == 9 || total >= 11)
    {
        return &_veryGoodEmoticons;
    }
    if (total >= 5 && total <= 7)
    {
        return &_goodEmoticons;
    }
    return nullptr;
}

// Content sets the fields by these strings. The names passed to CheckSet in Start repeat them, so
// an error report names the field as the content knows it; change both together.
void UI::Describe(FieldSet<UI>& fields)
{
    fields.Field("Loading", &UI::Loading);
    fields.Field("Menu", &UI::Menu);
    fields.Field("Game", &UI::Game);
    fields.Field("Final", &UI::Final);
    fields.Field("LevelCompleted", &UI::LevelCompleted);
    fields.Field("LevelPerfect", &UI::LevelPerfect);
    fields.Field("LevelFailed", &UI::LevelFailed);
    fields.Field("DebugUI", &UI::DebugUI);
    fields.Field("_startLevelButton", &UI::_startLevelButton);
    fields.Field("_nextLevelButton", &UI::_nextLevelButton);
    fields.Field("_perfectNextLevelButton", &UI::_perfectNextLevelButton);
    fields.Field("_retryLevelButton", &UI::_retryLevelButton);
    fields.Field("_levelNumberText", &UI::_levelNumberText);
    fields.Field("_levelPointsText", &UI::_levelPointsText);
    fields.Field("_levelCompletedPointsText", &UI::_levelCompletedPointsText);
    fields.Field("_levelCompletedRetryButton", &UI::_levelCompletedRetryButton);
    fields.Field("_uiFeedback", &UI::_uiFeedback);
    fields.Field("_finalUI", &UI::_finalUI);
    fields.Field("_rewards", &UI::_rewards);
    fields.Field("_gameSpawnParent", &UI::_gameSpawnParent);
    fields.Field("_emoticonFeedbackStrikeTemplate", &UI::_emoticonFeedbackStrikeTemplate);
    fields.Field("_emoticonFeedbackSplitTemplate", &UI::_emoticonFeedbackSplitTemplate);
    fields.Field("_emoticonFeedbackGoodTemplate", &UI::_emoticonFeedbackGoodTemplate);
    fields.Field("_emoticonFeedbackVeryGoodTemplate", &UI::_emoticonFeedbackVeryGoodTemplate);
}
