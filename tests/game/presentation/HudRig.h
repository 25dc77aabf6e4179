/*
 * Builds a small game around a HUD written as JSON, so that tests can drive the real controller
 * and read the result from labels, animators and active flags. The constructor points the global
 * services at the rig's own recording or in-memory members, writes and loads the templates, and
 * then loads the scene; the destructor detaches those services again. Since they are global, two
 * rigs must not be alive at once. Tests advance time in fixed frames, call the controller through
 * Manager() and look objects up by their path below the HUD's root.
 */
#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/RecordingAnalyticsBackend.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiInput.h"
#include "game/core/CacheManager.h"
#include "game/core/DebugSettings.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/gameplay/GameplayTrace.h"
#include "game/gameplay/Pin.h"
#include "game/gameplay/PinGroup.h"
#include "game/scene/GameComponents.h"
#include "tests/game/ContentFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The HUD's screens as one template (the "Hud" below), placed in a scene with the registry, the controller and, on
// request, a ball and the trace. On a 1080 x 1920 screen one reference unit is a pixel. The HUD is the first object,
// so its UI subscribes before the controller's first frame and sees Loading.
//
// The screens: Menu (Start button, Level text), Game (Points, Feedback with a UIFeedbackHandler, Coins with a
// CoinTextHandler, Emoticons as the spawn parent), Final (FinalUI, Meter with a swinging Pointer and the seven tiles,
// Confirm button), LevelCompleted (Next, Retry, Points, and Reward: a LevelCompleted with its Roulette of tiles
// "x2", "x3", "X10", "1.5" side by side from x 40 to 840 at y 450..550, and Overlap, "x7", over the "x3" tile),
// LevelPerfect (Next), LevelFailed (Retry), DebugUI.
class HudRig
{
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;
    // Each entry is both a screen's name and its path below the HUD's root, which is how
    // ShownScreens finds it. The order here is the order of that method's result.
    static constexpr std::array<std::string_view, 8> ScreenNames{
        "Loading", "Menu", "Game", "Final", "LevelCompleted", "LevelPerfect", "LevelFailed", "DebugUI"};

    struct Setup
    {
        // The HUD template; Hud() by default.
        std::string HudJson;
        bool WithBall = false;
        bool WithTrace = false;
        // Called once while the rig is built, after the defaults are in Settings and before the
        // scene is loaded, so its changes are in place when Services is created. May be left
        // empty.
        std::function<void(GameSettings&, DebugSettings&)> Prepare;
    };

    HudRig() : HudRig(Setup()) {}
    // The steps depend on each other: the global services are in place and the component types
    // registered before any template is loaded, and the templates are loaded before the scene that
    // clones them.
    explicit HudRig(const Setup& setup)
    {
        Screen::Set(1080, 1920);
        UiInput::Reset();
        Prefs::Use(&Store);
        // Follows the switch of the Prefs store, here and in the destructor, so that coins cached
        // under one store are not carried over to the next.
        CacheManager::ReloadCoins();
        HapticDevice.SetCapabilities({true, true, true, true, true});
        Haptics::Use(&HapticDevice);
        AnalyticsBackend::Use(&Backend);
        GameComponents::Register();
        // The four emoticons and MaxShot are bare named objects, enough for a test to find a
        // spawned effect by its name. Their paths have to match the ones that Hud() and the line
        // for the max-multiplier effect use.
        Folder.Write("Effects/Strike", R"({"name": "StrikeEmoticon"})");
        Folder.Write("Effects/Split", R"({"name": "SplitEmoticon"})");
        Folder.Write("Effects/Good", R"({"name": "GoodEmoticon"})");
        Folder.Write("Effects/VeryGood", R"({"name": "VeryGoodEmoticon"})");
        Folder.Write("Effects/MaxShot", R"({"name": "MaxShot"})");
        // The ball is kinematic, so gravity does not carry it off while a test lets frames pass.
        Folder.Write("Rigs/Ball", R"({"name": "Ball", "tag": "Ball",
            "components": [{"type": "SphereCollider", "Radius": 0.25}, {"type": "RigidBody", "IsKinematic": true},
                           {"type": "Ball", "_rigidBody": ""}]})");
        Folder.Write("Rigs/Hud", setup.HudJson.empty() ? Hud() : setup.HudJson);
        // Loaded ahead of Prepare, so that a test can still replace or clear the effect there.
        Settings.FinalBallMaxMultiplierEffectTemplate = Load("Effects/MaxShot");
        if (setup.Prepare)
        {
            setup.Prepare(Settings, Debug);
        }
        const Template* hud = Load("Rigs/Hud");
        const Template* ball = setup.WithBall ? Load("Rigs/Ball") : nullptr;
        // Load has already recorded the failure. A constructor cannot hold a fatal gtest
        // assertion, so it just leaves; no scene is loaded then, and Manager() and Object() have
        // nothing to work on.
        if (!hud)
        {
            return;
        }
        Engine.LoadScene(
            [this, hud, ball, trace = setup.WithTrace](Scene& scene)
            {
                scene.Clone(hud->Root(), nullptr);
                scene.CreateObject("Services").AddComponent<Services>(Settings, Debug);
                scene.CreateObject("GameManager").AddComponent<GameManager>();
                // ball is null when the setup asks for none and also when its template failed to
                // load.
                if (ball)
                {
                    scene.Clone(ball->Root(), nullptr);
                }
                if (trace)
                {
                    scene.CreateObject("Trace").AddComponent<GameplayTrace>();
                }
            });
        Backend.CompleteCheck(AnalyticsDependencyStatus::Available);
    }
    // Runs while the members are still alive, so the global services are detached before the
    // objects they point to are destroyed. The development-build override is cleared here although
    // the constructor never sets it: a test that needs one sets it before building its rig, and
    // has to set it again for the next rig.
    ~HudRig()
    {
        DevelopmentBuild::Override(std::nullopt);
        AnalyticsBackend::Use(nullptr);
        Haptics::Use(nullptr);
        Prefs::Use(nullptr);
        CacheManager::ReloadCoins();
        UiInput::Reset();
    }
    HudRig(const HudRig&) = delete;
    HudRig& operator=(const HudRig&) = delete;

    void Frames(int count) { Engine.RunFrames(count, FrameSeconds); }
    // Rounds to the nearest whole frame: 1.5 s gives 90 frames and 0.15 s gives 9. Without the
    // added 0.5, a quotient such as 89.9999 would be cut to 89 and lose a frame.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / FrameSeconds + 0.5)); }

    // Needs the scene loaded, because the controller is reached through the running Services
    // instance.
    GameManager& Manager() const { return *Services::Instance()->GameManager(); }

    // An object of the HUD in the running scene by its path below the HUD's root ("Final/Meter/Pointer").
    GameObject& Object(std::string_view path)
    {
        // The root is recognised by the name "Hud", so a template passed in HudJson has to keep
        // that name.
        for (GameObject* root : Engine.ActiveScene().Roots())
        {
            if (root->Name() == "Hud")
            {
                if (Transform* found = root->GetTransform().Find(path))
                {
                    return found->GetGameObject();
                }
            }
        }
        // A wrong path fails the test without stopping it. The first root is returned only so that
        // there is an object to refer to; what the test reads from it afterwards means nothing.
        ADD_FAILURE() << "no HUD object " << path;
        return *Engine.ActiveScene().Roots().front();
    }
    // The object at path must hold a T. The expectation prints the path, which tells apart the
    // many lookups of one test.
    template <typename T>
    T& Get(std::string_view path)
    {
        T* component = Object(path).GetComponent<T>();
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }
    const std::string& Text(std::string_view path) { return Get<Label>(path).Text; }
    // Reads the "bounce" parameter that the tiles' animators declare in Hud(). It is the flag that
    // is read, not a state or a pose, as those animators have a single state.
    bool Bouncing(std::string_view path) { return Get<Animator>(path).GetBool(Animator::StringToHash("bounce")); }
    // Those of the tiles under folder that bounce now, in the order given.
    template <std::size_t N>
    std::vector<std::string> Bouncing(std::string_view folder, const std::string_view (&tiles)[N])
    {
        std::vector<std::string> bouncing;
        for (std::string_view tile : tiles)
        {
            // The joined path is a single argument, so this calls the overload above. The names
            // returned are the bare tile names, without the folder.
            if (Bouncing(std::string(folder) + "/" + std::string(tile)))
            {
                bouncing.emplace_back(tile);
            }
        }
        return bouncing;
    }

    // The shown screens in the order of ScreenNames, e.g. "Game LevelFailed".
    std::string ShownScreens()
    {
        std::string shown;
        for (std::string_view name : ScreenNames)
        {
            // Looks at the screen's own flag only. A screen counts as shown whatever its children
            // do, and all names must exist in the template, or Object records a failure.
            if (Object(name).ActiveSelf())
            {
                // The space goes in front of each name but the first: "Game", then "Game
                // LevelFailed", with no space left at the end.
                shown += (shown.empty() ? "" : " ") + std::string(name);
            }
        }
        return shown;
    }

    // A group of that many kinematic pins in the running scene; it reports itself to the controller at its first
    // frame. Returns its pins.
    std::vector<Pin*> AddPinGroup(int pins)
    {
        GameObject& group = GameObject::Create("Group");
        std::vector<Pin*> added;
        for (int i = 0; i < pins; ++i)
        {
            GameObject& member = Engine.ActiveScene().CreateObject("Pin", &group.GetTransform());
            // Kinematic pins are not moved by forces, so none falls by itself; a test decides
            // which pins are down by telling the controller.
            member.AddComponent<RigidBody>().SetIsKinematic(true);
            added.push_back(&member.AddComponent<Pin>());
        }
        // Added after the pins, so that the group already has its children when the component
        // arrives. The pins belong to the scene; the returned pointers are good only while it
        // lives.
        group.AddComponent<PinGroup>();
        return added;
    }

    // text with its only occurrence of from replaced by to, for variants of Hud().
    static std::string Replaced(std::string text, std::string_view from, std::string_view to)
    {
        const std::size_t at = text.find(from);
        // The second search starts one character on, so it finds overlapping repeats as well.
        // Callers pass enough text to be unique: "Final/Meter/Pointer" appears both as _receiver
        // and as _pointerAnimator, so the key has to be part of from. On failure the text comes
        // back unchanged.
        if (at == std::string::npos || text.find(from, at + 1) != std::string::npos)
        {
            ADD_FAILURE() << "the HUD template holds " << from << " not exactly once";
            return text;
        }
        return text.replace(at, from.size(), to);
    }

    // The HUD template.
    static std::string Hud()
    {
        // Shared by the meter's and the roulette's tiles. The parameter name has to stay the one
        // that Bouncing() hashes.
        const std::string boolBounce =
            R"({"type": "Animator", "Controller": {"Parameters": [{"Name": "bounce", "Type": "Bool"}],
                                                    "States": [{"Name": "Idle"}]}})";
        std::string tiles;
        for (const char* id : {"2xLeft", "3xLeft", "4xLeft", "5x", "4xRight", "3xRight", "2xRight"})
        {
            // Each piece starts with a comma because the tiles are appended behind Pointer in the
            // meter's list of children. The names equal the ids that the swing's events carry.
            tiles +=
                std::string(R"(, {"name": ")") + id + R"(", "components": [{"type": "Label"}, )" + boolBounce + "]}";
        }
        // x is the tile's centre and the width is 200, so 140 covers 40 to 240 and 340 covers 240
        // to 440: neighbours share a border and leave no gap.
        const auto tile = [&](const char* name, int x, const char* text)
        {
            return std::string(R"({"name": ")") + name +
                   R"(", "components": [{"type": "RectLayout", "AnchorMin": [0, 0], "AnchorMax": [0, 0],
                         "AnchoredPosition": [)" +
                   std::to_string(x) + R"(, 500], "SizeDelta": [200, 100]}, {"type": "Label", "Text": ")" + text +
                   R"("}, )" + boolBounce + "]}";
        };
        // Several values are chosen so that a test can see them change. The roulette's pointer
        // starts at y 900, above the tiles' row, and with speed 0, so no tile is read until a test
        // moves it and a started sweep shows as speed 1. The reward's InputGroup starts without
        // input, which ResetView turns on. The swing's middle event has another function name but
        // carries "5x", so a meter that failed to tell them apart would read 5.
        return R"({"name": "Hud",
  "components": [{"type": "UI", "Loading": "Loading", "Menu": "Menu", "Game": "Game", "Final": "Final",
    "LevelCompleted": "LevelCompleted", "LevelPerfect": "LevelPerfect", "LevelFailed": "LevelFailed",
    "DebugUI": "DebugUI", "_startLevelButton": "Menu/Start", "_nextLevelButton": "LevelCompleted/Next",
    "_perfectNextLevelButton": "LevelPerfect/Next", "_retryLevelButton": "LevelFailed/Retry",
    "_levelNumberText": "Menu/Level", "_levelPointsText": "Game/Points",
    "_levelCompletedPointsText": "LevelCompleted/Points", "_levelCompletedRetryButton": "LevelCompleted/Retry",
    "_uiFeedback": "Game/Feedback", "_finalUI": "Final", "_gameSpawnParent": "Game/Emoticons",
    "_emoticonFeedbackStrikeTemplate": "Effects/Strike", "_emoticonFeedbackSplitTemplate": "Effects/Split",
    "_emoticonFeedbackGoodTemplate": "Effects/Good", "_emoticonFeedbackVeryGoodTemplate": "Effects/VeryGood"}],
  "children": [
    {"name": "Loading", "components": [{"type": "Canvas"}]},
    {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
      {"name": "Start", "components": [{"type": "RectLayout"}, {"type": "Button"}]},
      {"name": "Level", "components": [{"type": "Label"}]}]},
    {"name": "Game", "components": [{"type": "Canvas"}], "children": [
      {"name": "Points", "components": [{"type": "Label"}]},
      {"name": "Feedback", "components": [{"type": "Label", "Text": "authored"},
                                          {"type": "UIFeedbackHandler", "FeedbackLabel": "Game/Feedback",
                                           "ExpirationTime": 1, "LabelList": ["Nice!"]}]},
      {"name": "Coins", "components": [{"type": "Label"}, {"type": "CoinTextHandler"}]},
      {"name": "Emoticons"}]},
    {"name": "Final", "components": [{"type": "Canvas"},
                                     {"type": "FinalUI", "_meterUI": "Final/Meter", "_confirmButton": "Final/Confirm"}],
     "children": [
      {"name": "Meter", "components": [{"type": "MeterUI", "_receiver": "Final/Meter/Pointer",
        "_pointerAnimator": "Final/Meter/Pointer", "_tiles2xLeft": "Final/Meter/2xLeft",
        "_tiles3xLeft": "Final/Meter/3xLeft", "_tiles4xLeft": "Final/Meter/4xLeft", "_tiles5x": "Final/Meter/5x",
        "_tiles4xRight": "Final/Meter/4xRight", "_tiles3xRight": "Final/Meter/3xRight",
        "_tiles2xRight": "Final/Meter/2xRight"}],
       "children": [
        {"name": "Pointer", "components": [{"type": "AnimatorEventReceiver"}, {"type": "Animator", "Speed": 1.5,
          "Controller": {"States": [{"Name": "Swing", "Clip": {"Length": 1, "Loop": true, "Events": [
            {"Time": 0.1, "FunctionName": "AnimationEventReceived", "StringParameter": "3xLeft"},
            {"Time": 0.2, "FunctionName": "SomethingElse", "StringParameter": "5x"},
            {"Time": 0.3, "FunctionName": "AnimationEventReceived", "StringParameter": "4xRight"}]}}]}}]})" +
               tiles + R"(]},
      {"name": "Confirm", "components": [{"type": "RectLayout"}, {"type": "Button"}]}]},
    {"name": "LevelCompleted", "components": [{"type": "Canvas"}], "children": [
      {"name": "Next", "components": [{"type": "RectLayout"}, {"type": "Button"}]},
      {"name": "Retry", "components": [{"type": "RectLayout"}, {"type": "Button"}]},
      {"name": "Points", "components": [{"type": "Label"}]},
      {"name": "Reward", "components": [{"type": "InputGroup", "Interactable": false},
        {"type": "LevelCompleted", "canvasGroup": "LevelCompleted/Reward", "roulette": "LevelCompleted/Reward/Roulette",
         "standardCoinsText": "LevelCompleted/Reward/Standard", "standardCoinsButtonText": "LevelCompleted/Reward/Enough",
         "winRewardCoinsText": "LevelCompleted/Reward/Win", "winRewardCoinsMultiplierText": "LevelCompleted/Reward/Times",
         "standardCoins": 50}],
       "children": [
        {"name": "Standard", "components": [{"type": "Label"}]},
        {"name": "Enough", "components": [{"type": "Label"}]},
        {"name": "Win", "components": [{"type": "Label"}]},
        {"name": "Times", "components": [{"type": "Label"}]},
        {"name": "Roulette", "components": [{"type": "LinearRoulette", "pointerAnimator": "LevelCompleted/Reward/Roulette/Pointer",
          "pointerRectTransform": "LevelCompleted/Reward/Roulette/Pointer",
          "tiles": ["LevelCompleted/Reward/Roulette/Tile1", "LevelCompleted/Reward/Roulette/Tile2",
                    "LevelCompleted/Reward/Roulette/Tile3", "LevelCompleted/Reward/Roulette/Tile4",
                    "LevelCompleted/Reward/Roulette/Overlap"]}],
         "children": [
          {"name": "Pointer", "components": [{"type": "RectLayout", "AnchorMin": [0, 0], "AnchorMax": [0, 0],
             "AnchoredPosition": [540, 900], "SizeDelta": [10, 10]},
            {"type": "Animator", "Speed": 0, "Controller": {"States": [{"Name": "Sweep"}]}}]},
          )" + tile("Tile1", 140, "x2") +
               ", " + tile("Tile2", 340, "x3") + ", " + tile("Tile3", 540, "X10") + ", " + tile("Tile4", 740, "1.5") +
               ", " + tile("Overlap", 340, "x7") + R"(]}]}]},
    {"name": "LevelPerfect", "components": [{"type": "Canvas"}], "children": [
      {"name": "Next", "components": [{"type": "RectLayout"}, {"type": "Button"}]}]},
    {"name": "LevelFailed", "components": [{"type": "Canvas"}], "children": [
      {"name": "Retry", "components": [{"type": "RectLayout"}, {"type": "Button"}]}]},
    {"name": "DebugUI", "components": [{"type": "Canvas"}]}]})";
    }

    // Members are destroyed from the last to the first, so Engine and its scene go before the
    // templates, settings and recording services above.
    ContentFolder Folder;
    GameSettings Settings;
    DebugSettings Debug;
    MemoryStore Store;
    RecordingHaptics HapticDevice;
    RecordingAnalyticsBackend Backend;
    TemplateLibrary Templates;
    ::Engine Engine;

private:
    // Turns a load error into a test failure with its text and returns null, which the callers
    // must allow for.
    const Template* Load(std::string_view path)
    {
        Result<const Template*> loaded = Templates.Load(path);
        if (!loaded)
        {
            ADD_FAILURE() << loaded.Error();
            return nullptr;
        }
        return loaded.Value();
    }
};
