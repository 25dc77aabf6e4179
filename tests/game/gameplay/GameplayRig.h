#pragma once

#include "engine/core/PointerSource.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/gameplay/Ball.h"
#include "tests/game/core/GameSceneRig.h"

#include <deque>
#include <functional>
#include <string>

// The game scene built from the test roads of tests/game/gameplay/Content (one level sequence per road, picked by the
// saved level index), run at 50 frames a second so that every frame has exactly one physics step of 0.02 s.
class GameplayRig : public GameSceneRig
{
public:
    static constexpr double FrameSeconds = 0.02;

    // The index of each road in Levels/PlayOrder.
    enum Road
    {
        GutterRoad,
        HoleRoad,
        RampRoad,
        PadsRoad,
        FinalRoad,
        GatesRoad,
        PinsOffCentreRoad,
        PinsPerfectRoad,
        PinsHitOnlyRoad,
        PinsAheadRoad,
        PatrolsRoad,
        ObstacleRoad
    };

    // prepareSettings may change the settings before the scene is built.
    explicit GameplayRig(Road road, const std::function<void(GameSettings&)>& prepareSettings = {})
        : GameSceneRig([road](PersistentStore& store) { store.SetInt("LEVEL", road); },
                       PINROLL_SOURCE_DIR "/tests/game/gameplay/Content", prepareSettings)
    {
    }
    ~GameplayRig() { Engine.SetPointerSource(nullptr); }
    GameplayRig(const GameplayRig&) = delete;
    GameplayRig& operator=(const GameplayRig&) = delete;

    void Frames(int count) { Engine.RunFrames(count, FrameSeconds); }
    // Runs frames until the condition holds (checked after each frame) or the seconds have passed; true when it held.
    bool RunUntil(const std::function<bool()>& condition, double seconds)
    {
        for (int frame = 0; frame < static_cast<int>(seconds / FrameSeconds); ++frame)
        {
            Engine.Frame(FrameSeconds);
            if (condition())
            {
                return true;
            }
        }
        return false;
    }

    ::Ball& Ball() const { return *Manager().Ball(); }
    RigidBody& BallBody() const { return *Ball().GetGameObject().GetComponent<RigidBody>(); }
    Vector3 BallPosition() const { return Ball().GetTransform().Position(); }
};

// A pointer that plays one given state per frame, then rests (up, where it was).
class QueuedPointer final : public PointerSource
{
public:
    std::deque<PointerState> Frames;

    PointerState Poll() override
    {
        if (Frames.empty())
        {
            _last.WentDown = false;
            _last.WentUp = false;
            _last.IsHeld = false;
            return _last;
        }
        _last = Frames.front();
        Frames.pop_front();
        return _last;
    }

private:
    PointerState _last;
};
