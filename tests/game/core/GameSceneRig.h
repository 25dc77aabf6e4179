#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/RecordingAnalyticsBackend.h"
#include "engine/platform/RecordingHaptics.h"
#include "game/core/CacheManager.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"
#include "game/scene/GameComponents.h"
#include "game/scene/GameContent.h"
#include "game/scene/GameScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The game scene as the app builds it from the shipped content, on a fresh in-memory store, a recording haptics
// device with every capability and a recording analytics backend that is available.
class GameSceneRig
{
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    // prepare fills the store before anything reads it.
    explicit GameSceneRig(const std::function<void(PersistentStore&)>& prepare = {}) : _previousRoot(Resources::Root())
    {
        Prefs::Use(&Store);
        if (prepare)
        {
            prepare(Store);
        }
        CacheManager::ReloadCoins();
        HapticDevice.SetCapabilities({true, true, true, true, true});
        Haptics::Use(&HapticDevice);
        AnalyticsBackend::Use(&Backend);
        Resources::SetRoot(PINROLL_SOURCE_DIR "/content");
        GameComponents::Register();
        Result<std::unique_ptr<GameContent>> loaded = GameContent::Load(Templates);
        if (!loaded)
        {
            ADD_FAILURE() << loaded.Error();
            return;
        }
        Content = std::move(loaded.Value());
        Engine.LoadScene(GameScene::Definition(*Content));
        Backend.CompleteCheck(AnalyticsDependencyStatus::Available);
    }
    ~GameSceneRig()
    {
        AnalyticsBackend::Use(nullptr);
        Haptics::Use(nullptr);
        Prefs::Use(nullptr);
        CacheManager::ReloadCoins();
        Resources::SetRoot(_previousRoot);
    }
    GameSceneRig(const GameSceneRig&) = delete;
    GameSceneRig& operator=(const GameSceneRig&) = delete;

    void Frames(int count) { Engine.RunFrames(count, FrameSeconds); }
    // The controller of the current scene (a reload brings a new one).
    GameManager& Manager() const { return *Services::Instance()->GameManager(); }

    MemoryStore Store;
    RecordingHaptics HapticDevice;
    RecordingAnalyticsBackend Backend;
    TemplateLibrary Templates;
    std::unique_ptr<GameContent> Content;
    ::Engine Engine;

private:
    std::filesystem::path _previousRoot;
};
