#pragma once

#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldSet.h"
#include "engine/core/Screen.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Canvas.h"
#include "game/core/DebugSettings.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

// A running scene with the service registry over its own settings records, a store of its own for the player's
// settings, and one screen ("Screen"), for the presentation components that need no game flow. Objects are made in the
// live scene, so each component wakes as it is added; fields are read from JSON as content reads them, references
// naming objects below the given root.
class OverlayTestScene : public ::testing::Test
{
protected:
    OverlayTestScene()
    {
        Screen::Set(1080, 1920);
        Prefs::Use(&Store);
        ActiveScene().CreateObject("Services").AddComponent<Services>(Settings, Debug);
        ScreenObject = &ActiveScene().CreateObject("Screen");
        ScreenObject->AddComponent<Canvas>();
    }
    ~OverlayTestScene() override
    {
        DevelopmentBuild::Override(std::nullopt);
        Screen::Set(1080, 1920);
        Prefs::Use(nullptr);
    }

    Scene& ActiveScene() { return _engine.ActiveScene(); }
    GameObject& Add(const std::string& name, GameObject& parent)
    {
        return ActiveScene().CreateObject(name, &parent.GetTransform());
    }
    template <typename T>
    static void ReadFields(T& component, const std::string& fields, const GameObject& root)
    {
        const FieldContext context{"overlay.json", &root, nullptr};
        if (auto error = FieldSet<T>::Of().Read(component, nlohmann::json::parse(fields), "", context))
        {
            ADD_FAILURE() << *error;
        }
    }
    void Frames(int count, double seconds = 1.0 / 60.0) { _engine.RunFrames(count, seconds); }
    void Frame(double seconds) { _engine.Frame(seconds); }

    MemoryStore Store;
    GameSettings Settings;
    DebugSettings Debug;
    GameObject* ScreenObject = nullptr;

private:
    Engine _engine;
};
