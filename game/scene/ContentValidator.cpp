/*
 * Loads a content folder through GameContent and a TemplateLibrary of its own, collecting error
 * messages instead of stopping at the first. Chunks and other templates come first, then the rigs
 * and screens, then level sequences, settings and the play order, so that a message repeated by a
 * file further out can be recognised and dropped. Templates that load also go through checks of
 * their placements and tagged objects. In the check functions an empty optional means that nothing
 * was found wrong.
 */
#include "game/scene/ContentValidator.h"

#include "engine/core/MeshRenderer.h"
#include "engine/core/Resources.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectLayout.h"
#include "game/level/FinalChunk.h"
#include "game/level/Floor.h"
#include "game/scene/GameContent.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace fs = std::filesystem;

namespace
{
// Resources reads from one folder at a time: point it at the folder under test, and back when done.
class ContentRoot
{
public:
    // Members are initialised before the body runs, so the old root is saved before SetRoot
    // replaces it.
    explicit ContentRoot(const fs::path& folder) : _previous(Resources::Root()) { Resources::SetRoot(folder); }
    ~ContentRoot() { Resources::SetRoot(_previous); }
    // A copy would put the old root back a second time, perhaps after another folder had been set.
    ContentRoot(const ContentRoot&) = delete;
    ContentRoot& operator=(const ContentRoot&) = delete;

private:
    fs::path _previous;
};

// Resource paths of the JSON files in subfolders, sorted, without ".json".
Result<std::vector<std::string>> ContentFiles(const fs::path& folder)
{
    std::vector<std::string> paths;
    std::error_code error;
    // The error-code overloads report a failed read without throwing. A failure ends the loop, and
    // the partial list is then given up for a message.
    for (fs::recursive_directory_iterator entry(folder, error); !error && entry != fs::recursive_directory_iterator();
         entry.increment(error))
    {
        const fs::path relative = entry->path().lexically_relative(folder);
        // A code of its own for each entry: a file whose status cannot be read is left out of the
        // list without ending the walk.
        std::error_code entryError;
        // A file directly in the folder has no parent in its relative path, which is how the top
        // level is left out. "Chunks/Road.json" is listed as "Chunks/Road"; generic_string gives
        // forward slashes on every platform, as IsIn expects.
        if (entry->is_regular_file(entryError) && entry->path().extension() == ".json" && relative.has_parent_path())
        {
            paths.push_back(relative.parent_path().generic_string() + "/" + relative.stem().string());
        }
    }
    if (error)
    {
        return Result<std::vector<std::string>>::Failure(
            fmt::format("{}: could not be read: {}", folder.string(), error.message()));
    }
    // The order in which a directory is walked is unspecified; sorting gives the messages the same
    // order on every run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Matches a whole folder name: for "Levels", the path "Levels/One" is in, while "LevelsOld/One"
// and "Levels" itself are not.
bool IsIn(const std::string& path, std::string_view folder)
{
    return path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/';
}

// How far a chunk's origin may lie from the middle of its length, in world units.
constexpr float CentreTolerance = 0.01f;

// A z along the chunk, relative to its root.
float LocalZ(const GameObject& root, const Vector3& world)
{
    return root.GetTransform().InverseTransformPoint(world).z;
}

// The object a marker field of the chunk's RoadChunk names in the template's file, when it names one.
const Transform* Marker(const GameObject& root, const nlohmann::json& roadChunk, const char* field)
{
    if (!roadChunk.contains(field) || !roadChunk[field].is_string())
    {
        return nullptr;
    }
    const std::string path = roadChunk[field].get<std::string>();
    // An empty path stands for the chunk's root itself.
    return path.empty() ? &root.GetTransform() : root.GetTransform().Find(path);
}

// Chunks are laid origin to origin, half the previous length plus half their own apart: an origin off the middle of
// the length leaves a gap or an overlap at the chunk's edges. Measured the way RoadChunk::Length measures.
std::optional<std::string> CheckCentred(const std::string& path, const Template& chunk)
{
    const GameObject& root = chunk.Root();
    // The file is read again as plain JSON, because the markers are found through the paths
    // written in it rather than through the built component.
    Result<nlohmann::json> document = Resources::LoadJson(path);
    if (!document || !document.Value().is_object() || !document.Value().contains("components") ||
        !document.Value()["components"].is_array())
    {
        return std::nullopt;
    }
    const nlohmann::json& components = document.Value()["components"];
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        const nlohmann::json& component = components[i];
        const bool isRoadChunk = component.is_object() && component.contains("type") &&
                                 (component["type"] == "RoadChunk" || component["type"] == "FinalChunk");
        const Transform* start = isRoadChunk ? Marker(root, component, "_startTransform") : nullptr;
        const Transform* end = isRoadChunk ? Marker(root, component, "_endTransform") : nullptr;
        // Both markers are needed. A component without the pair is passed over, and when none has
        // it the floor below is measured instead.
        if (!start || !end)
        {
            continue;
        }
        const float startZ = LocalZ(root, start->Position());
        const float endZ = LocalZ(root, end->Position());
        // The middle is half the sum, so the sum may reach twice the tolerance. Markers at -5 and
        // 5.015 have their middle at 0.0075 and pass; -5 and 5.03 have it at 0.015 and fail.
        if (std::abs(startZ + endZ) <= 2.0f * CentreTolerance)
        {
            return std::nullopt;
        }
        return FieldContext{GameContent::FileOf(path)}.Fail(
            fmt::format("/components/{}", i),
            fmt::format("the origin is not at the middle of the chunk's length: _startTransform is at z {} and "
                        "_endTransform at z {}; expected them equally far before and beyond the origin",
                        startZ, endZ));
    }
    const Floor* floor = root.GetComponentInChildren<Floor>();
    if (!floor)
    {
        return std::nullopt;
    }
    float length = 0.0f;
    // The extremes start reversed, so the first renderer replaces both. lowest() is the most
    // negative float; min() would be the smallest positive one.
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    for (const WeakRef<MeshRenderer>& renderer : floor->FloorRenderers)
    {
        if (renderer)
        {
            const Bounds bounds = renderer->WorldBounds();
            length += bounds.Size().z;
            low = std::min(low, LocalZ(root, bounds.Min));
            high = std::max(high, LocalZ(root, bounds.Max));
        }
    }
    // Comparing the ends with the summed length finds gaps as well as a shifted origin. Two tiles
    // of length 5 add up to 10, so the floor must run from -5 to 5; with a gap of 1 between them
    // it runs from -5.5 to 5.5 and fails, although it is centred. A length of 0 means there was
    // nothing to measure.
    if (length <= 0.0f ||
        (std::abs(low + 0.5f * length) <= CentreTolerance && std::abs(high - 0.5f * length) <= CentreTolerance))
    {
        return std::nullopt;
    }
    return FieldContext{GameContent::FileOf(path)}.Fail(
        "", fmt::format("the origin is not at the middle of the chunk's length {}: its floor runs from z {} to {}; "
                        "expected {} to {}, without gaps between its tiles",
                        length, low, high, -0.5f * length, 0.5f * length));
}

// A "Final" volume starts the final stage, and the ball then glides to the launch point its FinalChunk names.
std::optional<std::string> CheckFinalVolumes(const std::string& path, const Template& checked)
{
    // Walks the tree with a stack of its own instead of recursion and stops at the first bad
    // object, so a template gives at most one message of this kind. A template without a tagged
    // object passes.
    std::vector<const Transform*> pending{&checked.Root().GetTransform()};
    while (!pending.empty())
    {
        const Transform* transform = pending.back();
        pending.pop_back();
        const GameObject& object = transform->GetGameObject();
        if (object.CompareTag("Final"))
        {
            const FinalChunk* finalChunk = object.GetComponent<FinalChunk>();
            const Collider* volume = object.GetComponent<Collider>();
            if (!finalChunk || !finalChunk->BallPosition() || !volume || !volume->IsTrigger())
            {
                return FieldContext{GameContent::FileOf(path)}.Fail(
                    "", fmt::format("the object \"{}\" is tagged \"Final\"; expected it to carry a FinalChunk whose "
                                    "_ballPosition names the launch point, and a trigger collider",
                                    object.Name()));
            }
        }
        for (const Transform* child : transform->Children())
        {
            pending.push_back(child);
        }
    }
    return std::nullopt;
}
// Placements beyond these make a level impossible to finish (a meter tile scaled to 1e38 covers the screen, and
// positions that far off lose every bit of precision the physics and the hit tests need), yet are finite numbers
// that the file format lets through.
constexpr float MaxPlacement = 100000.0f; // positions and sizes, in world units or reference pixels
// Also the limit for the anchors and the pivot of a RectLayout.
constexpr float MaxScale = 1000.0f;

bool WithinBound(const Vector3& value, float bound)
{
    // A value equal to the bound passes. NaN fails every comparison, so it counts as out of bounds
    // too.
    return std::abs(value.x) <= bound && std::abs(value.y) <= bound && std::abs(value.z) <= bound;
}

bool WithinBound(const Vector2& value, float bound)
{
    return std::abs(value.x) <= bound && std::abs(value.y) <= bound;
}

std::optional<std::string> CheckPlacements(const std::string& path, const Template& checked)
{
    // Each transform travels with its JSON pointer, so that a message can name the place in the
    // file. The second child of the root's first child has "/children/0/children/1".
    struct Pending
    {
        const Transform* Object;
        std::string Pointer;
    };
    std::vector<Pending> pending{{&checked.Root().GetTransform(), ""}};
    while (!pending.empty())
    {
        // Taken out before pop_back destroys the element; the pushes further down may also move
        // the vector's storage.
        const Pending next = std::move(pending.back());
        pending.pop_back();
        const Transform& transform = *next.Object;
        const RectLayout* rect = transform.GetGameObject().GetComponent<RectLayout>();
        // Stays null while the object is within bounds. The tests form one chain, so an object
        // with several bad values is reported for the first of them: position, then scale, then
        // RectLayout.
        const char* wrong = nullptr;
        if (!WithinBound(transform.LocalPosition(), MaxPlacement))
        {
            wrong = "its position";
        }
        else if (!WithinBound(transform.LocalScale(), MaxScale))
        {
            wrong = "its scale";
        }
        else if (rect && (!WithinBound(rect->AnchoredPosition, MaxPlacement) ||
                          !WithinBound(rect->SizeDelta, MaxPlacement) || !WithinBound(rect->AnchorMin, MaxScale) ||
                          !WithinBound(rect->AnchorMax, MaxScale) || !WithinBound(rect->Pivot, MaxScale)))
        {
            wrong = "its RectLayout";
        }
        if (wrong)
        {
            return FieldContext{GameContent::FileOf(path)}.Fail(
                next.Pointer.empty() ? "/" : next.Pointer,
                fmt::format("the object \"{}\": {} is out of bounds; expected positions and sizes within {} and "
                            "scales and anchors within {}, or the level cannot be finished",
                            transform.GetGameObject().Name(), wrong, MaxPlacement, MaxScale));
        }
        const std::vector<Transform*>& children = transform.Children();
        for (std::size_t i = 0; i < children.size(); ++i)
        {
            pending.push_back({children[i], fmt::format("{}/children/{}", next.Pointer, i)});
        }
    }
    return std::nullopt;
}
} // namespace

std::vector<std::string> ContentValidator::Validate(const fs::path& contentFolder)
{
    std::error_code error;
    if (!fs::is_directory(contentFolder, error))
    {
        return {fmt::format("{}: not a content folder", contentFolder.string())};
    }
    // Must stand before the loading below, which reads through Resources. As a local object it
    // puts the former root back on each way out, the early return included.
    const ContentRoot root(contentFolder);
    TemplateLibrary templates;
    GameContent content(templates);
    std::vector<std::string> messages;
    // A file that fails because a file it names fails repeats that file's message inside its own: the innermost
    // message is kept, so files are checked in the order in which they name each other.
    const auto report = [&messages](const std::optional<std::string>& message)
    {
        // A message is dropped when an earlier one occurs inside it, which covers an exact repeat
        // as well. With "A: bad" already listed, "B: A: bad" is left out; in the other order both
        // would stay, which is why the inner files must come first.
        if (message &&
            std::none_of(messages.begin(), messages.end(),
                         [&](const std::string& earlier) { return message->find(earlier) != std::string::npos; }))
        {
            messages.push_back(*message);
        }
    };
    // Generic, because results with different value types pass through it.
    const auto errorOf = [](const auto& result) -> std::optional<std::string>
    {
        if (result)
        {
            return std::nullopt;
        }
        return result.Error();
    };

    const Result<std::vector<std::string>> listed = ContentFiles(Resources::Root());
    if (!listed)
    {
        return {listed.Error()};
    }
    const std::vector<std::string>& files = listed.Value();
    // These paths must not be tried as plain templates: the settings, rigs, screens and levels are
    // loaded by their own functions further down, and "Json" is left alone.
    const auto isSpecial = [](const std::string& path)
    {
        return IsIn(path, "Json") || IsIn(path, "Levels") || path == GameContent::GameSettingsPath ||
               path == GameContent::DebugSettingsPath || path == GameContent::BallRigPath ||
               path == GameContent::CameraRigPath || path == GameContent::ScreensPath;
    };
    for (const std::string& path : files)
    {
        if (IsIn(path, "Chunks"))
        {
            // LoadChunk already demands a RoadChunk with a measurable length. A chunk that fails
            // there is reported once and skips the three checks below.
            const Result<const Template*> chunk = content.LoadChunk(path);
            report(errorOf(chunk));
            if (chunk)
            {
                report(CheckCentred(path, *chunk.Value()));
                report(CheckFinalVolumes(path, *chunk.Value()));
                report(CheckPlacements(path, *chunk.Value()));
            }
        }
        else if (!isSpecial(path))
        {
            const Result<const Template*> loaded = templates.Load(path);
            report(errorOf(loaded));
            if (loaded)
            {
                report(CheckFinalVolumes(path, *loaded.Value()));
                report(CheckPlacements(path, *loaded.Value()));
            }
        }
    }
    // Loaded by their fixed paths instead of from the list, so they are tried even when the folder
    // does not hold them.
    report(content.LoadBallRig());
    report(content.LoadCameraRig());
    report(content.LoadScreens());
    // The walk above passes these three by, and their loading looks only for the component at the
    // root, so their placements are checked here.
    for (const auto& [path, loaded] : {std::pair{GameContent::BallRigPath, content.BallRig()},
                                       std::pair{GameContent::CameraRigPath, content.CameraRig()},
                                       std::pair{GameContent::ScreensPath, content.Screens()}})
    {
        if (loaded)
        {
            report(CheckPlacements(path, *loaded));
        }
    }
    // LoadScreens counts an absent file as success, but a whole content folder must have it.
    // Testing Resolve as well keeps a file that exists and failed to load from being called
    // missing.
    if (!content.Screens() && !Resources::Resolve(GameContent::ScreensPath))
    {
        report(fmt::format("{}: /: the file is missing; expected the screens, a template with a UI at its root",
                           (Resources::Root() / (std::string(GameContent::ScreensPath) + ".json")).string()));
    }
    for (const std::string& path : files)
    {
        // The play order lies in the same folder but has another format, so it is kept out here
        // and loaded last.
        if (IsIn(path, "Levels") && path != GameContent::PlayOrderPath)
        {
            report(errorOf(content.LoadLevelSequence(path)));
        }
    }
    // The debug settings and the play order name level sequences and so come after them. A
    // sequence that loaded is taken from the cache; one that failed is read again, and the message
    // wrapped around its error is dropped as a repeat.
    report(content.LoadGameSettings());
    report(content.LoadDebugSettings());
    report(content.LoadPlayOrder());
    return messages;
}
