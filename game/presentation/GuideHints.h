#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "game/core/FinalStageState.h"
#include "game/core/GameState.h"
#include "kit/core/Observer.h"

#include <memory>
#include <vector>

class PerfectSpotMarker;
class PinGroup;
class RectLayout;

// The first-time player's guide, each part shown once per install: on the first level a finger swinging left and
// right until the player has steered, and a glow on the perfect spots of the road's first pin group until the ball
// has reached it; on the first meter a line on what to do, until the player stops the pointer. A part is over when
// its key is set in the persistent store (Prefs::Store()); a part cut short (a fall before the group, a level left
// before steering) shows again on the next attempt.
class GuideHints : public ComponentOf<GuideHints>
{
public:
    static constexpr const char* STEERKEY = "GUIDE_STEER";
    static constexpr const char* PERFECTSPOTKEY = "GUIDE_PERFECT_SPOT";
    static constexpr const char* METERKEY = "GUIDE_METER";
    // How far the finger swings either side of its place, in reference units, and the seconds of one swing there and
    // back.
    static constexpr float FingerSwing = 170.0f;
    static constexpr float FingerSwingSeconds = 1.6f;

    // Hides the hints and follows the flow controller's states.
    void Start() override;
    // Ends the steering hint at the first sideways drag, swings the finger, and ends the glow once the ball has reached
    // the first group.
    void Update() override;
    void OnDestroy() override;

    // Whether that part of the guide is over on this install.
    static bool Done(const char* key);

    // Content fields: "_steerHint" and "_meterHint" (objects shown while their hint is, each may be absent),
    // "_steerFinger" (the RectLayout that swings, may be absent).
    static void Describe(FieldSet<GuideHints>& fields);

private:
    void BindGameState(GameState state);
    void BindFinalStageState(FinalStageState state);
    void GuideFirstPinGroup();
    void EndSpotGuide(bool done);
    // Leaves the frame's walk while neither the steering hint nor the glow is on.
    void Rest();
    static void Show(const WeakRef<GameObject>& hint, bool shown);
    static bool Shown(const WeakRef<GameObject>& hint);
    static bool FirstLevel();

    WeakRef<GameObject> _steerHint;
    WeakRef<RectLayout> _steerFinger;
    WeakRef<GameObject> _meterHint;
    float _fingerRestX = 0.0f;
    WeakRef<PinGroup> _guidedGroup;
    std::vector<WeakRef<PerfectSpotMarker>> _guidedMarkers;
    std::shared_ptr<GorvoGameKit::Core::Observer<GameState>> _gameStateObserver;
    std::shared_ptr<GorvoGameKit::Core::Observer<FinalStageState>> _finalStageStateObserver;
};
