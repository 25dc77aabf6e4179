#include "game/level/RoadManager.h"

#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "game/core/DebugSettings.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/level/LevelSequence.h"
#include "game/level/RoadChunk.h"

namespace
{
float LengthOf(const Template& chunk)
{
    const RoadChunk* roadChunk = RoadChunk::Of(chunk);
    if (!roadChunk)
    {
        Log::Error("RoadManager: the chunk template \"{}\" has no RoadChunk at its root; its length counts as 0",
                   chunk.Name());
        return 0.0f;
    }
    return roadChunk->Length();
}
} // namespace

void RoadManager::SpawnLevel(std::int32_t level)
{
    ClearLevel();
    _spawnPos = Vector3(0.0f);
    const Services& services = *Services::Instance();
    const DebugSettings& debugSettings = services.DebugSettings();
    if (DevelopmentBuild::IsOn() && debugSettings.UseDebugLevel && debugSettings.DebugLevel)
    {
        SpawnLevelSequence(*debugSettings.DebugLevel);
        return;
    }
    const auto count = static_cast<std::int32_t>(_levelSequences.size());
    if (count == 0)
    {
        Log::Error("RoadManager: there is no level sequence to build level {}", level);
        return;
    }
    if (level >= 0 && level < count)
    {
        SpawnLevelSequence(*_levelSequences[static_cast<std::size_t>(level)]);
        return;
    }
    // Past the last sequence: a fresh draw on every call, so a retry builds another level too.
    const std::int32_t minReplayable = services.GameSettings().MinReplayableLevel;
    const std::int32_t first = minReplayable >= 0 && minReplayable < count ? minReplayable : 0;
    SpawnLevelSequence(*_levelSequences[static_cast<std::size_t>(Random::Range(first, count))]);
}

void RoadManager::SpawnLevelSequence(const LevelSequence& level)
{
    _currentLevel = &level;
    if (!level.initialChunk || !level.finishChunk)
    {
        Log::Error("RoadManager: the level sequence has no {}; no road is built",
                   level.initialChunk ? "finishChunk" : "initialChunk");
        return;
    }
    GameObject::Instantiate(*level.initialChunk, _spawnPos, IdentityRotation, &GetTransform());
    _previousChunk = level.initialChunk;
    for (const Template* chunk : level.chunks)
    {
        PlaceChunk(*chunk);
    }
    PlaceChunk(*level.finishChunk);
}

void RoadManager::PlaceChunk(const Template& chunk)
{
    _spawnPos.z += LengthOf(chunk) * 0.5f + LengthOf(*_previousChunk) * 0.5f;
    GameObject::Instantiate(chunk, _spawnPos, IdentityRotation, &GetTransform());
    _previousChunk = &chunk;
}

void RoadManager::ClearLevel()
{
    // Destruction takes effect at the end of the frame: detaching first is what makes the loop end.
    Transform& root = GetTransform();
    while (root.ChildCount() > 0)
    {
        Transform& child = root.GetChild(0);
        child.SetParent(nullptr);
        GameObject::Destroy(child.GetGameObject());
    }
}
