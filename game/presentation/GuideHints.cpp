/*
 * Drives the first-time hints from two state subjects and a per-frame check. The state handlers
 * decide what is shown or taken away, while Update watches for the player's steering and for the
 * ball reaching the guided group. Finishing a part sets its key in the store, which the handlers
 * consult before showing it again. Whatever changes the steering hint or the glow must be followed
 * by Rest, which idles or wakes the Update hook to match.
 */
#include "game/presentation/GuideHints.h"

#include "engine/core/Time.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/RectLayout.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"
#include "game/gameplay/Ball.h"
#include "game/gameplay/InputManager.h"
#include "game/gameplay/PinGroup.h"
#include "game/level/RoadManager.h"
#include "game/presentation/PerfectSpotMarker.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float TwoPi = 6.2831853f;

void MarkDone(const char* key)
{
    Prefs::Store().SetInt(key, 1);
}
} // namespace

void GuideHints::Start()
{
    if (_steerFinger)
    {
        // Taken before Update first moves the finger, because this is the centre of the swing.
        _fingerRestX = _steerFinger->AnchoredPosition.x;
    }
    Show(_steerHint, false);
    Show(_meterHint, false);
    // Both hints are off and no group is guided yet, so this idles the hook; without a GameManager
    // it stays idle.
    Rest();
    GameManager* gameManager = Services::Instance()->GameManager();
    if (!gameManager)
    {
        return;
    }
    _gameStateObserver =
        gameManager->GameStateSubject().Subscribe([this](const GameState& state) { BindGameState(state); });
    _finalStageStateObserver = gameManager->FinalStageStateSubject().Subscribe([this](const FinalStageState& state)
                                                                               { BindFinalStageState(state); });
}

void GuideHints::Update()
{
    if (Shown(_steerHint))
    {
        const InputManager* input = Services::Instance()->InputManager();
        // A finger merely held down does not count as steering; the drag must also have a sideways
        // displacement.
        if (input && input->IsDragging() && input->CurrentDisplacementX() != 0.0f)
        {
            MarkDone(STEERKEY);
            Show(_steerHint, false);
        }
        else if (_steerFinger)
        {
            // On the unscaled clock, so that the finger keeps its beat through a perfect's slow motion.
            const float phase = TwoPi * float(Time::UnscaledTime()) / FingerSwingSeconds;
            // Worked out from the resting place instead of added to the current x, so the finger
            // cannot drift. At 0.4 s, a quarter of the 1.6 s swing, the sine is 1 and the finger
            // stands 170 units from rest.
            _steerFinger->AnchoredPosition.x = _fingerRestX + FingerSwing * std::sin(phase);
        }
    }
    if (_guidedGroup)
    {
        const GameManager* gameManager = Services::Instance()->GameManager();
        const Ball* ball = gameManager ? gameManager->Ball() : nullptr;
        // Reaching the group is judged along z alone: the ball's position has to be level with the
        // group's or beyond it.
        if (ball && ball->GetTransform().Position().z >= _guidedGroup->GetTransform().Position().z)
        {
            EndSpotGuide(true);
        }
    }
    Rest();
}

void GuideHints::Rest()
{
    // Update serves only these two parts, so the meter hint is left out. Idling while either is on
    // would freeze the finger or leave the ball's arrival unnoticed.
    SetHookIdle(UpdateHook, !Shown(_steerHint) && !_guidedGroup);
}

void GuideHints::OnDestroy()
{
    DisposeAndClear(_gameStateObserver);
    DisposeAndClear(_finalStageStateObserver);
}

bool GuideHints::Done(const char* key)
{
    return Prefs::Store().GetInt(key, 0) != 0;
}

void GuideHints::BindGameState(GameState state)
{
    switch (state)
    {
    case GameState::Menu:
        // The road is laid by now.
        if (FirstLevel() && !Done(PERFECTSPOTKEY))
        {
            GuideFirstPinGroup();
        }
        Show(_steerHint, false);
        break;
    case GameState::Game:
        // The key is read on each entry into the game state, so an attempt that ended without
        // steering brings the hint back.
        Show(_steerHint, FirstLevel() && !Done(STEERKEY));
        break;
    case GameState::LevelFailed:
    case GameState::LevelCompleted:
        // The ball stops short of the group, or has gone past it for good.
        EndSpotGuide(false);
        Show(_steerHint, false);
        break;
    case GameState::Empty:
    case GameState::Loading:
    case GameState::Final:
        Show(_steerHint, false);
        break;
    }
    Rest();
}

void GuideHints::BindFinalStageState(FinalStageState state)
{
    switch (state)
    {
    case FinalStageState::User:
        Show(_meterHint, !Done(METERKEY));
        break;
    case FinalStageState::Shooting:
        // The part counts as done only if the hint was on screen; shooting without having seen it
        // leaves the key unset.
        if (Shown(_meterHint))
        {
            MarkDone(METERKEY);
        }
        Show(_meterHint, false);
        break;
    case FinalStageState::Empty:
    case FinalStageState::Positioning:
        Show(_meterHint, false);
        break;
    }
}

void GuideHints::GuideFirstPinGroup()
{
    const RoadManager* road = Services::Instance()->RoadManager();
    if (!road)
    {
        return;
    }
    PinGroup* first = nullptr;
    // Starting from infinity lets the first finite z win, and the search does not depend on the
    // order of the children: groups at 40, 15 and 30 give the one at 15.
    float firstZ = std::numeric_limits<float>::infinity();
    for (PinGroup* group : road->GetGameObject().GetComponentsInChildren<PinGroup>())
    {
        const float z = group->GetTransform().Position().z;
        if (z < firstZ)
        {
            first = group;
            firstZ = z;
        }
    }
    if (!first)
    {
        return;
    }
    // This reference is also the sign that the glow is on: Update, Rest and EndSpotGuide all test
    // it.
    _guidedGroup = WeakRef<PinGroup>(first);
    _guidedMarkers.clear();
    for (PerfectSpotMarker* marker : first->GetGameObject().GetComponentsInChildren<PerfectSpotMarker>())
    {
        marker->SetGuiding(true);
        _guidedMarkers.emplace_back(marker);
    }
}

void GuideHints::EndSpotGuide(bool done)
{
    // With no guide running the call does nothing, so the key is not set for a glow that was not
    // on.
    if (!_guidedGroup)
    {
        return;
    }
    if (done)
    {
        MarkDone(PERFECTSPOTKEY);
    }
    // The markers are held weakly, so one destroyed in the meantime is skipped.
    for (const WeakRef<PerfectSpotMarker>& marker : _guidedMarkers)
    {
        if (marker)
        {
            marker->SetGuiding(false);
        }
    }
    _guidedMarkers.clear();
    _guidedGroup = {};
}

void GuideHints::Show(const WeakRef<GameObject>& hint, bool shown)
{
    if (hint)
    {
        hint->SetActive(shown);
    }
}

bool GuideHints::Shown(const WeakRef<GameObject>& hint)
{
    return hint && hint->ActiveSelf();
}

bool GuideHints::FirstLevel()
{
    const GameManager* gameManager = Services::Instance()->GameManager();
    // Levels count from 0. Without a GameManager the answer is false and the first-level hints
    // stay off.
    return gameManager && gameManager->Level() == 0;
}

void GuideHints::Describe(FieldSet<GuideHints>& fields)
{
    fields.Field("_steerHint", &GuideHints::_steerHint);
    fields.Field("_steerFinger", &GuideHints::_steerFinger);
    fields.Field("_meterHint", &GuideHints::_meterHint);
}
