/*
 * Loads the content the game starts from: settings, play order, rigs, screens and the level
 * sequences they name. Each step reads a file, checks it and stores the result in a member only
 * when everything has passed, so a failed step leaves the former value. A step returns nothing on
 * success and a message on failure; Load runs the steps in order and stops at the first message.
 * Level sequences are owned here and cached by key, while templates come from the TemplateLibrary
 * and are held as plain pointers.
 */
#include "game/scene/GameContent.h"

#include "engine/core/FieldSet.h"
#include "engine/core/Resources.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/Ball.h"
#include "game/level/FinalChunk.h"
#include "game/level/LevelSequence.h"
#include "game/level/RoadChunk.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/UI.h"

#include <fmt/format.h>

namespace
{
constexpr const char* PlayOrderField = "levelSequences";

// The document of a content file, or the message of why it has none.
struct Document
{
    Result<nlohmann::json> Json;
    FieldContext Context;
};

Document Open(std::string_view path, TemplateLibrary& templates)
{
    // A failed read is not handled here: callers must test Json before they take its value. The
    // context is filled in either way, so later messages can name the file.
    return {Resources::LoadJson(path), FieldContext{GameContent::FileOf(path), nullptr, &templates}};
}

std::optional<std::string> CheckChunk(const Template* chunk, const std::string& place, const FieldContext& context,
                                      const TemplateLibrary& templates)
{
    // The tests build on each other: a chunk must be there, then have a RoadChunk, then have a
    // length. The length is required because chunks are laid end to end by it. place is the JSON
    // pointer that the message shows.
    if (!chunk)
    {
        return context.Fail(place, "expected the resource path of a RoadChunk template, found none");
    }
    const RoadChunk* roadChunk = RoadChunk::Of(*chunk);
    if (!roadChunk)
    {
        return context.Fail(
            place, fmt::format("the chunk template \"{}\" has no RoadChunk at its root", templates.PathOf(*chunk)));
    }
    if (!roadChunk->HasMeasurableLength())
    {
        return context.Fail(place, fmt::format("the length of the chunk template \"{}\" can be measured neither from "
                                               "its _startTransform and _endTransform nor from a Floor with renderers",
                                               templates.PathOf(*chunk)));
    }
    return std::nullopt;
}

// The finish chunk must carry the final area: an object tagged "Final" with a trigger collider and a FinalChunk that
// names the launch point.
std::optional<std::string> CheckFinalArea(const Template& chunk, const std::string& place, const FieldContext& context,
                                          const TemplateLibrary& templates)
{
    // One complete area is enough, and others that fall short are passed over. ContentValidator is
    // stricter: it rejects a template in which any tagged object is incomplete.
    for (const FinalChunk* finalChunk : chunk.Root().GetComponentsInChildren<FinalChunk>())
    {
        const GameObject& area = finalChunk->GetGameObject();
        const Collider* volume = area.GetComponent<Collider>();
        if (area.CompareTag("Final") && finalChunk->BallPosition() && volume && volume->IsTrigger())
        {
            return std::nullopt;
        }
    }
    return context.Fail(place, fmt::format("the finish chunk template \"{}\" has no active object tagged \"Final\" "
                                           "carrying a FinalChunk with its _ballPosition and a trigger collider",
                                           templates.PathOf(chunk)));
}

// This and the next two are plain functions of one signature, so that LoadRig can take any of them
// as its root test.
bool HasBall(const Template& rig)
{
    return rig.Root().GetComponent<Ball>() != nullptr;
}

bool HasCameraController(const Template& rig)
{
    return rig.Root().GetComponent<CameraController>() != nullptr;
}

bool HasUI(const Template& screens)
{
    return screens.Root().GetComponent<UI>() != nullptr;
}
} // namespace

std::string GameContent::FileOf(std::string_view path)
{
    Result<std::filesystem::path> file = Resources::Resolve(path);
    // A path that cannot be resolved is shown as it was given, so a message about an absent file
    // still names it.
    return file ? file.Value().string() : std::string(path);
}

GameContent::GameContent(TemplateLibrary& templates) : _templates(templates) {}

// Defined here, where LevelSequence is a complete type, which the unique_ptr entries of the
// sequence map need for deletion.
GameContent::~GameContent() = default;

Result<std::unique_ptr<GameContent>> GameContent::Load(TemplateLibrary& templates)
{
    auto content = std::make_unique<GameContent>(templates);
    // The steps share one signature, so they can be listed as member pointers. A sequence loaded
    // for the debug settings is in the cache when the play order asks for it.
    for (auto step : {&GameContent::LoadGameSettings, &GameContent::LoadDebugSettings, &GameContent::LoadPlayOrder,
                      &GameContent::LoadBallRig, &GameContent::LoadCameraRig, &GameContent::LoadScreens})
    {
        if (std::optional<std::string> error = (content.get()->*step)())
        {
            return Result<std::unique_ptr<GameContent>>::Failure(*error);
        }
    }
    return Result<std::unique_ptr<GameContent>>(std::move(content));
}

std::optional<std::string> GameContent::LoadGameSettings()
{
    Document document = Open(GameSettingsPath, _templates);
    if (!document.Json)
    {
        return document.Json.Error();
    }
    // Read into a copy, so that a bad file leaves the record as it was.
    ::GameSettings loaded;
    if (auto error = FieldSet<::GameSettings>::Of().Read(loaded, document.Json.Value(), "", document.Context))
    {
        return error;
    }
    // 0 passes and -1 is refused. The test stands before the assignment, so a bad number does not
    // reach the stored settings.
    if (loaded.MinReplayableLevel < 0)
    {
        return document.Context.Fail(
            "/MinReplayableLevel",
            fmt::format("expected a whole number of 0 or more, found {}", loaded.MinReplayableLevel));
    }
    _gameSettings = loaded;
    return std::nullopt;
}

std::optional<std::string> GameContent::LoadDebugSettings()
{
    Document document = Open(DebugSettingsPath, _templates);
    if (!document.Json)
    {
        return document.Json.Error();
    }
    const nlohmann::json& json = document.Json.Value();
    ::DebugSettings loaded;
    if (auto error = FieldSet<::DebugSettings>::Of().Read(loaded, json, "", document.Context))
    {
        return error;
    }
    // The sequence is loaded here rather than by the field reader, so that it gets the checks and
    // the cache of LoadLevelSequence. Without a string in the field this step is skipped.
    if (json.contains("DebugLevel") && json["DebugLevel"].is_string())
    {
        const std::string path = json["DebugLevel"].get<std::string>();
        Result<const LevelSequence*> sequence = LoadLevelSequence(path);
        if (!sequence)
        {
            // The inner message goes in whole, which lets ContentValidator recognise it as one it
            // already has.
            return document.Context.Fail(
                "/DebugLevel", fmt::format("level sequence \"{}\" could not be loaded: {}", path, sequence.Error()));
        }
        loaded.DebugLevel = sequence.Value();
    }
    _debugSettings = loaded;
    return std::nullopt;
}

std::optional<std::string> GameContent::LoadPlayOrder()
{
    Document document = Open(PlayOrderPath, _templates);
    if (!document.Json)
    {
        return document.Json.Error();
    }
    const nlohmann::json& json = document.Json.Value();
    const FieldContext& context = document.Context;
    if (!json.is_object())
    {
        return context.Fail("", fmt::format("expected an object with the field \"{}\", found {}", PlayOrderField,
                                            FieldContext::Describe(json)));
    }
    // Runs before the test for the field itself, so a misspelt name is reported as the unknown key
    // it is and not as a missing field.
    for (const auto& [key, value] : json.items())
    {
        if (key != PlayOrderField)
        {
            return context.Fail("", fmt::format("unknown field \"{}\"; expected {}", key, PlayOrderField));
        }
    }
    const std::string place = fmt::format("/{}", PlayOrderField);
    // contains must come first: on a const JSON object, operator[] with an absent key is undefined
    // behaviour.
    if (!json.contains(PlayOrderField) || !json[PlayOrderField].is_array() || json[PlayOrderField].empty())
    {
        return context.Fail(
            place,
            fmt::format("expected an array of one or more level sequence paths, found {}",
                        json.contains(PlayOrderField) ? FieldContext::Describe(json[PlayOrderField]) : "nothing"));
    }
    // Collected apart and moved in at the end, so an error in a later entry leaves the former
    // order whole. A path may be listed twice; both entries then point to the same cached
    // sequence.
    std::vector<const LevelSequence*> playOrder;
    const nlohmann::json& paths = json[PlayOrderField];
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        const std::string itemPlace = fmt::format("{}/{}", place, i);
        if (!paths[i].is_string())
        {
            return context.Fail(itemPlace, fmt::format("expected the resource path of a level sequence, found {}",
                                                       FieldContext::Describe(paths[i])));
        }
        const std::string path = paths[i].get<std::string>();
        Result<const LevelSequence*> sequence = LoadLevelSequence(path);
        if (!sequence)
        {
            return context.Fail(itemPlace,
                                fmt::format("level sequence \"{}\" could not be loaded: {}", path, sequence.Error()));
        }
        playOrder.push_back(sequence.Value());
    }
    _playOrder = std::move(playOrder);
    return std::nullopt;
}

std::optional<std::string> GameContent::LoadBallRig()
{
    return LoadRig(BallRigPath, _ballRig, &HasBall, "Ball");
}

std::optional<std::string> GameContent::LoadCameraRig()
{
    return LoadRig(CameraRigPath, _cameraRig, &HasCameraController, "CameraController");
}

std::optional<std::string> GameContent::LoadScreens()
{
    // A folder of roads alone (the gameplay tests') plays without screens.
    if (!Resources::Resolve(ScreensPath))
    {
        // Cleared, so that screens from an earlier call do not remain. Only an absent file counts
        // as success; one that is present must pass LoadRig.
        _screens = nullptr;
        return std::nullopt;
    }
    return LoadRig(ScreensPath, _screens, &HasUI, "UI");
}

// rig refers to the member to fill and is written only after the template has loaded and
// hasComponent has accepted it. component is used for the message alone.
std::optional<std::string> GameContent::LoadRig(const char* path, const Template*& rig,
                                                bool (*hasComponent)(const Template&), const char* component)
{
    Result<const Template*> loaded = _templates.Load(path);
    if (!loaded)
    {
        return loaded.Error();
    }
    if (!hasComponent(*loaded.Value()))
    {
        return FieldContext{FileOf(path)}.Fail(
            "", fmt::format("expected a {} component at the template's root", component));
    }
    rig = loaded.Value();
    return std::nullopt;
}

Result<const LevelSequence*> GameContent::LoadLevelSequence(std::string_view path)
{
    // The cache and the file are both addressed by the key, so different spellings with the same
    // key share one sequence.
    const std::string key = Resources::Key(path);
    if (const auto found = _levelSequences.find(key); found != _levelSequences.end())
    {
        return static_cast<const LevelSequence*>(found->second.get());
    }
    Document document = Open(key, _templates);
    if (!document.Json)
    {
        return Result<const LevelSequence*>::Failure(document.Json.Error());
    }
    const FieldContext& context = document.Context;
    auto sequence = std::make_unique<LevelSequence>();
    std::optional<std::string> error =
        FieldSet<LevelSequence>::Of().Read(*sequence, document.Json.Value(), "", context);
    if (!error)
    {
        error = CheckChunk(sequence->initialChunk, "/initialChunk", context, _templates);
    }
    // The first error wins: once it is set, the loop condition and the tests around it skip the
    // remaining checks. Chunks are therefore reported in the order start, middle, finish.
    for (std::size_t i = 0; !error && i < sequence->chunks.size(); ++i)
    {
        error = CheckChunk(sequence->chunks[i], fmt::format("/chunks/{}", i), context, _templates);
    }
    if (!error)
    {
        error = CheckChunk(sequence->finishChunk, "/finishChunk", context, _templates);
    }
    if (!error)
    {
        // Dereferencing is allowed here because CheckChunk has just refused a null finishChunk.
        error = CheckFinalArea(*sequence->finishChunk, "/finishChunk", context, _templates);
    }
    // A failed sequence is not cached, so the next request reads the file again and returns its
    // error anew.
    if (error)
    {
        return Result<const LevelSequence*>::Failure(*error);
    }
    // Taken before the move empties sequence. The map holds pointers, so this address stays valid
    // when more sequences are added.
    const LevelSequence* loaded = sequence.get();
    _levelSequences.emplace(key, std::move(sequence));
    return loaded;
}

Result<const Template*> GameContent::LoadChunk(std::string_view path)
{
    Result<const Template*> loaded = _templates.Load(path);
    if (!loaded)
    {
        return loaded;
    }
    // The place is empty because the chunk is the file itself and not a field in one.
    if (auto error = CheckChunk(loaded.Value(), "", FieldContext{FileOf(path)}, _templates))
    {
        return Result<const Template*>::Failure(*error);
    }
    return loaded;
}
