#pragma once

#include "engine/core/Engine.h"
#include "engine/core/PointerSource.h"
#include "engine/core/Resources.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/RecordingAnalyticsBackend.h"
#include "engine/platform/RecordingHaptics.h"
#include "game/core/CacheManager.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"
#include "game/gameplay/Ball.h"
#include "game/scene/GameComponents.h"
#include "game/scene/GameContent.h"
#include "game/scene/GameScene.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

// The game scene built from the test roads of tests/game/gameplay/Content (one level sequence per road, picked by the
// saved level index), run at 50 frames a second so that every frame has exactly one physics step of 0.02 s.
class GameplayRig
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
        PatrolsRoad
    };

    // prepareSettings may change the settings before the scene is built.
    explicit GameplayRig(Road road, const std::function<void(GameSettings&)>& prepareSettings = {})
        : _previousRoot(Resources::Root())
    {
        Prefs::Use(&Store);
        Store.SetInt("LEVEL", road);
        CacheManager::ReloadCoins();
        HapticDevice.SetCapabilities({true, true, true, true, true});
        Haptics::Use(&HapticDevice);
        AnalyticsBackend::Use(&Backend);
        Resources::SetRoot(PINROLL_SOURCE_DIR "/tests/game/gameplay/Content");
        GameComponents::Register();
        Result<std::unique_ptr<GameContent>> loaded = GameContent::Load(Templates);
        if (!loaded)
        {
            ADD_FAILURE() << loaded.Error();
            return;
        }
        Content = std::move(loaded.Value());
        if (prepareSettings)
        {
            prepareSettings(Content->GameSettings());
        }
        Engine.LoadScene(GameScene::Definition(*Content));
        Backend.CompleteCheck(AnalyticsDependencyStatus::Available);
    }
    ~GameplayRig()
    {
        Engine.SetPointerSource(nullptr);
        AnalyticsBackend::Use(nullptr);
        Haptics::Use(nullptr);
        Prefs::Use(nullptr);
        CacheManager::ReloadCoins();
        Resources::SetRoot(_previousRoot);
    }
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

    GameManager& Manager() const { return *Services::Instance()->GameManager(); }
    ::Ball& Ball() const { return *Manager().Ball(); }
    RigidBody& BallBody() const { return *Ball().GetGameObject().GetComponent<RigidBody>(); }
    Vector3 BallPosition() const { return Ball().GetTransform().Position(); }
    // The first object of that name in the running scene, or null.
    GameObject* Find(const std::string& name)
    {
        for (GameObject* root : Engine.ActiveScene().Roots())
        {
            if (root->Name() == name)
            {
                return root;
            }
            if (Transform* found = FindBelow(root->GetTransform(), name))
            {
                return &found->GetGameObject();
            }
        }
        return nullptr;
    }

    MemoryStore Store;
    RecordingHaptics HapticDevice;
    RecordingAnalyticsBackend Backend;
    TemplateLibrary Templates;
    std::unique_ptr<GameContent> Content;
    ::Engine Engine;

private:
    static Transform* FindBelow(const Transform& parent, const std::string& name)
    {
        for (Transform* child : parent.Children())
        {
            if (child->GetGameObject().Name() == name)
            {
                return child;
            }
            if (Transform* found = FindBelow(*child, name))
            {
                return found;
            }
        }
        return nullptr;
    }

    std::filesystem::path _previousRoot;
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
