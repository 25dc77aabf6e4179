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
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/scene/GameComponents.h"
#include "game/scene/GameContent.h"
#include "game/scene/GameScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

// The game scene as the app builds it from the shipped content, on a fresh in-memory store, a recording haptics
// device with every capability and a recording analytics backend that is available.
class GameSceneRig
{
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    // prepare fills the store before anything reads it; prepareSettings may change the settings loaded from
    // contentRoot before the scene is built.
    explicit GameSceneRig(const std::function<void(PersistentStore&)>& prepare = {},
                          const std::filesystem::path& contentRoot = PINROLL_SOURCE_DIR "/content",
                          const std::function<void(GameSettings&)>& prepareSettings = {})
        : _previousRoot(Resources::Root())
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
        Resources::SetRoot(contentRoot);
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
    // The first object of that name in the running scene, or null.
    GameObject* Find(std::string_view name)
    {
        for (GameObject* root : Engine.ActiveScene().Roots())
        {
            if (root->Name() == name)
            {
                return root;
            }
            if (GameObject* found = FindBelow(root->GetTransform(), name))
            {
                return found;
            }
        }
        return nullptr;
    }
    // The first object of that name at any depth below parent, or null.
    static GameObject* FindBelow(const Transform& parent, std::string_view name)
    {
        for (Transform* child : parent.Children())
        {
            if (child->GetGameObject().Name() == name)
            {
                return &child->GetGameObject();
            }
            if (GameObject* found = FindBelow(*child, name))
            {
                return found;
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
    std::filesystem::path _previousRoot;
};
