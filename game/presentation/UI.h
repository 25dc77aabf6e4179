#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstancePool.h"
#include "engine/core/Routine.h"
#include "game/core/FinalMultiplier.h"
#include "game/core/FinalStageState.h"
#include "game/core/GameScore.h"
#include "game/core/GameState.h"
#include "game/core/PinKnockDownResult.h"
#include "kit/core/Observer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Button;
class Canvas;
class FinalUI;
class Label;
class LevelCompleted;
class Template;
class UIFeedbackHandler;

// The scene's screen controller. Shows exactly the screens of GameManager's game state and final-stage state (the
// failure screen after DefeatDelay seconds of game time), wires the menu and result buttons to GameManager, keeps the
// level number and the points texts up to date with a one-second count, and answers each resolved pin group with a
// feedback text and, for a whole group during play, an emoticon effect.
//
// With a GameplayTrace in the scene (--trace) it also logs every screen it opens or closes.
class UI : public ComponentOf<UI>
{
public:
    // The eight screens; every one is needed (a missing one is reported once and never shown).
    WeakRef<Canvas> Loading;
    WeakRef<Canvas> Menu;
    WeakRef<Canvas> Game;
    WeakRef<Canvas> Final;
    WeakRef<Canvas> LevelCompleted;
    WeakRef<Canvas> LevelPerfect;
    WeakRef<Canvas> LevelFailed;
    WeakRef<Canvas> DebugUI;

    // Wires the buttons and the final confirmation, follows GameManager's subjects (which show the screens of the
    // current state at once) and its resolved pin groups, and writes the level number and the points.
    void Start() override;
    // Writes the points texts once a frame, with the value the counts stepped to last.
    void LateUpdate() override;
    void OnDestroy() override;

    static void Describe(FieldSet<UI>& fields);

private:
    // The screens to show at once: two at the most.
    using ScreenList = std::array<WeakRef<Canvas>, 2>;

    static constexpr std::size_t ScreenCount = 8;
    // The names of the eight screens, in the order of _canvasList.
    static constexpr std::array<std::string_view, ScreenCount> ScreenNames{
        "Loading", "Menu", "Game", "Final", "LevelCompleted", "LevelPerfect", "LevelFailed", "DebugUI"};
    static constexpr float PointsAnimationDuration = 1.0f;

    void BindGameState(GameState state);
    void BindFinalStageState(FinalStageState state);
    // With a delay other than exactly 0, shows toShow after that many seconds of game time unless another change
    // comes first.
    void UpdateCanvasVisibility(const ScreenList& toShow, float delay);
    // Shows the screens of toShow and hides the other screens of _canvasList, cancelling a pending change.
    void UpdateCanvasVisibilityImmediately(const ScreenList& toShow);
    void ResetCanvasVisibilityRoutine();
    // Counts from PreviousPoints to CurrentPoints over one second; a count already running goes on beside it.
    void PlayAddPointsAnimation(GameScore gameScore);
    // A count's step: several counts may run at once, each writing in turn, and the texts show the last value written
    // in the frame, so they are written once, in LateUpdate.
    void UpdatePoints(int current);
    void WriteCountedPoints();
    void WritePoints(int current);
    void OnPinsKnockedDownResolved(PinKnockDownResult result);
    // The end of the final confirmation: X5 in a development build with AlwaysMaxMultiplier, then the shot.
    void HandleFinalButtonPressed(FinalMultiplier finalMultiplier);
    void FillEmoticonPools();
    // The copies of the emoticon effect for a whole group of that many pins; null for none.
    InstancePool* EmoticonPoolFor(int total);

    std::array<WeakRef<Canvas>, ScreenCount> _canvasList;
    WeakRef<Button> _startLevelButton;
    WeakRef<Button> _nextLevelButton;
    WeakRef<Button> _perfectNextLevelButton;
    WeakRef<Button> _retryLevelButton;
    WeakRef<Label> _levelNumberText;
    WeakRef<Label> _levelPointsText;
    WeakRef<Label> _levelCompletedPointsText;
    WeakRef<Button> _levelCompletedRetryButton;
    WeakRef<UIFeedbackHandler> _uiFeedback;
    WeakRef<FinalUI> _finalUI;
    // The completed screen's reward panel (may be absent): taking its standard reward goes on to the next level.
    WeakRef<::LevelCompleted> _rewards;
    WeakRef<Transform> _gameSpawnParent;
    const Template* _emoticonFeedbackStrikeTemplate = nullptr;
    const Template* _emoticonFeedbackSplitTemplate = nullptr;
    const Template* _emoticonFeedbackGoodTemplate = nullptr;
    const Template* _emoticonFeedbackVeryGoodTemplate = nullptr;
    std::shared_ptr<GorvoGameKit::Core::Observer<GameState>> _gameStateObserver;
    std::shared_ptr<GorvoGameKit::Core::Observer<FinalStageState>> _finalStageStateObserver;
    std::shared_ptr<GorvoGameKit::Core::Observer<GameScore>> _pointsObserver;
    InstancePool _strikeEmoticons;
    InstancePool _splitEmoticons;
    InstancePool _veryGoodEmoticons;
    InstancePool _goodEmoticons;
    // The feedback text of the latest resolved group, written in place.
    std::string _feedbackText;
    RoutineHandle _updateCanvasRoutine;
    // What the pending delayed change shows.
    ScreenList _delayedScreens;
    // The points and total the points texts show; none before the first write.
    std::optional<std::pair<int, std::int32_t>> _shownPoints;
    // The value the counts stepped to last, and whether one stepped since the texts were written.
    int _countedPoints = 0;
    bool _pointsCounted = false;
    bool _traceScreens = false;
};
