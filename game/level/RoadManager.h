#pragma once

#include "engine/core/MathTypes.h"
#include "kit/core/SceneSingletonComponent.h"

#include <cstdint>
#include <vector>

class LevelSequence;
class Template;

// The scene's road builder, on the object that becomes the parent of every placed chunk (the road root). It picks
// the level sequence for the saved level number and lays copies of its chunk templates end to end along +z.
class RoadManager : public GorvoGameKit::Core::SceneSingletonComponent<RoadManager>
{
public:
    RoadManager() = default;
    // The game's levels in play order; the sequences are shared and must outlive the component.
    explicit RoadManager(std::vector<const LevelSequence*> levelSequences) : _levelSequences(std::move(levelSequences))
    {
    }

    // Removes the old road and builds the sequence for level: the debug level in a development build when it is
    // switched on and set, else the level's own sequence, else (past the end of the list) one drawn from
    // MinReplayableLevel (0 when that is not below the count) to the last. With no sequence at all it logs one
    // error and builds nothing.
    void SpawnLevel(std::int32_t level);
    // Lays the start chunk with its origin at z = 0, then the middle chunks and the finish chunk, each origin half
    // the previous chunk's length plus half its own beyond the previous origin.
    void SpawnLevelSequence(const LevelSequence& level);
    // Removes every child of the road root.
    void ClearLevel();

    // The sequence built last; null before the first build.
    const LevelSequence* CurrentLevel() const { return _currentLevel; }

private:
    void PlaceChunk(const Template& chunk);

    const Template* _previousChunk = nullptr;
    Vector3 _spawnPos{0.0f};
    std::vector<const LevelSequence*> _levelSequences;
    const LevelSequence* _currentLevel = nullptr;
};
