#include "game/level/RoadManager.h"

#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/DebugSettings.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/gameplay/Ball.h"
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
    Place(*level.initialChunk);
    _previousChunk = level.initialChunk;
    for (const Template* chunk : level.chunks)
    {
        PlaceChunk(*chunk);
    }
    PlaceChunk(*level.finishChunk);
    _endInPlay = _placed.size();
    const Ball* ball = FindBall();
    if (!ball)
    {
        return;
    }
    // The chunks far ahead leave play before they join the physics world: nothing of them is built until the ball
    // comes near. Start edges grow along the road.
    const float ballZ = ball->GetTransform().Position().z;
    while (_endInPlay > 0 && _placed[_endInPlay - 1].StartZ >= ballZ + PlayAhead)
    {
        --_endInPlay;
        if (RoadChunk* chunk = _placed[_endInPlay].Chunk.Get())
        {
            chunk->SetInPlay(false);
        }
    }
}

void RoadManager::PlaceChunk(const Template& chunk)
{
    _spawnPos.z += LengthOf(chunk) * 0.5f + LengthOf(*_previousChunk) * 0.5f;
    Place(chunk);
    _previousChunk = &chunk;
}

void RoadManager::Place(const Template& chunk)
{
    GameObject& copy = GameObject::Instantiate(chunk, _spawnPos, IdentityRotation, &GetTransform());
    const float halfLength = LengthOf(chunk) * 0.5f;
    _placed.push_back(
        {WeakRef<RoadChunk>(copy.GetComponent<RoadChunk>()), _spawnPos.z - halfLength, _spawnPos.z + halfLength});
    for (BoxCollider* volume : copy.GetComponentsInChildren<BoxCollider>(true))
    {
        if (Ball::IsHazard(*volume))
        {
            _hazards.emplace_back(volume);
        }
    }
}

const Ball* RoadManager::FindBall()
{
    const ::GameManager* gameManager = Services::Instance() ? Services::Instance()->GameManager() : nullptr;
    return gameManager ? gameManager->Ball() : nullptr;
}

void RoadManager::Update()
{
    const Ball* ball = FindBall();
    if (!ball)
    {
        return;
    }
    const float ballZ = ball->GetTransform().Position().z;
    // The chunks in play are one run along the road: new ones join at its front, old ones leave at its back, so
    // that a chunk's floor stays under whatever rolls on from the chunks behind it.
    while (_endInPlay < _placed.size() && _placed[_endInPlay].StartZ < ballZ + PlayAhead)
    {
        if (RoadChunk* chunk = _placed[_endInPlay].Chunk.Get())
        {
            chunk->SetInPlay(true);
        }
        ++_endInPlay;
    }
    const float behind = ballZ - PlayBehind;
    while (_firstInPlay < _endInPlay && _placed[_firstInPlay].EndZ < behind)
    {
        RoadChunk* chunk = _placed[_firstInPlay].Chunk.Get();
        if (chunk && !chunk->LiesBefore(behind, _placed[_firstInPlay].EndZ < ballZ - PlayFarBehind))
        {
            break;
        }
        if (chunk)
        {
            chunk->SetInPlay(false);
        }
        ++_firstInPlay;
    }
    // A report still to come is a routine of its group, which an inactive object would hold back.
    while (_firstActive < _firstInPlay)
    {
        RoadChunk* chunk = _placed[_firstActive].Chunk.Get();
        if (chunk && chunk->ReportPending())
        {
            break;
        }
        if (chunk)
        {
            chunk->GetGameObject().SetActive(false);
        }
        ++_firstActive;
    }
}

void RoadManager::ClearLevel()
{
    _placed.clear();
    _hazards.clear();
    _firstActive = 0;
    _firstInPlay = 0;
    _endInPlay = 0;
    // Destruction takes effect at the end of the frame: detaching first is what makes the loop end.
    Transform& root = GetTransform();
    while (root.ChildCount() > 0)
    {
        Transform& child = root.GetChild(0);
        child.SetParent(nullptr);
        GameObject::Destroy(child.GetGameObject());
    }
}
