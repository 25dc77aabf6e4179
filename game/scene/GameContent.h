#pragma once

#include "engine/core/Result.h"
#include "game/core/DebugSettings.h"
#include "game/core/GameSettings.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LevelSequence;
class Template;
class TemplateLibrary;

// The game's authored content, read strictly from the content folder (Resources): the settings and debug settings
// records, the level sequences in play order with their chunk templates, the ball and camera rigs and the screens. The
// first problem stops a load with one message: "<file>: <JSON pointer>: <what was expected>". The component kinds must
// be registered first (GameComponents::Register). content/README.md describes the formats.
class GameContent
{
public:
    static constexpr const char* GameSettingsPath = "Settings/GameSettings";
    static constexpr const char* DebugSettingsPath = "Settings/DebugSettings";
    static constexpr const char* PlayOrderPath = "Levels/PlayOrder";
    static constexpr const char* BallRigPath = "Rigs/Ball";
    static constexpr const char* CameraRigPath = "Rigs/Camera";
    static constexpr const char* ScreensPath = "UI/Screens";

    // The file a resource path names, for messages (the path itself when it names none).
    static std::string FileOf(std::string_view path);

    // Templates load through templates, which must outlive this content.
    explicit GameContent(TemplateLibrary& templates);
    GameContent(const GameContent&) = delete;
    GameContent& operator=(const GameContent&) = delete;
    ~GameContent();

    // Everything the game scene needs.
    static Result<std::unique_ptr<GameContent>> Load(TemplateLibrary& templates);

    // The steps of Load, one content file each; ContentValidator runs them one by one.
    std::optional<std::string> LoadGameSettings();
    std::optional<std::string> LoadDebugSettings();
    std::optional<std::string> LoadPlayOrder();
    std::optional<std::string> LoadBallRig();
    std::optional<std::string> LoadCameraRig();
    std::optional<std::string> LoadScreens();
    // A level sequence file, with each of its chunk templates checked; the same object for the same path.
    Result<const LevelSequence*> LoadLevelSequence(std::string_view path);
    // A chunk template: a RoadChunk at its root and a length that can be measured.
    Result<const Template*> LoadChunk(std::string_view path);

    // The shared records; the debug panel may change GameSettings at run time.
    ::GameSettings& GameSettings() { return _gameSettings; }
    ::DebugSettings& DebugSettings() { return _debugSettings; }
    // In play order.
    const std::vector<const LevelSequence*>& LevelSequences() const { return _playOrder; }
    // Null until loaded.
    const Template* BallRig() const { return _ballRig; }
    const Template* CameraRig() const { return _cameraRig; }
    // The HUD: the screens with the UI controller at their root; null for a content folder without "UI/Screens".
    const Template* Screens() const { return _screens; }

private:
    std::optional<std::string> LoadRig(const char* path, const Template*& rig, bool (*hasComponent)(const Template&),
                                       const char* component);

    TemplateLibrary& _templates;
    ::GameSettings _gameSettings;
    ::DebugSettings _debugSettings;
    std::map<std::string, std::unique_ptr<LevelSequence>, std::less<>> _levelSequences;
    std::vector<const LevelSequence*> _playOrder;
    const Template* _ballRig = nullptr;
    const Template* _cameraRig = nullptr;
    const Template* _screens = nullptr;
};
