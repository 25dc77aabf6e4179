#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/WeakRef.h"
#include "kit/core/SceneSingletonComponent.h"

#include <cstdint>
#include <vector>

class Ball;
class BoxCollider;
class LevelSequence;
class RoadChunk;
class Template;

// The scene's road builder, on the object that becomes the parent of every placed chunk (the road root). It picks
// the level sequence for the saved level number and lays copies of its chunk templates end to end along +z. Only the
// chunks near the ball are in play (RoadChunk::SetInPlay): one comes into play while it is still beyond what the camera
// sees and long before the ball can reach it, and leaves play once all of it lies well behind the ball: at rest there
// (pins that only roll on count as at rest), or, when its pins still roll, far behind. A chunk that has left play
// behind the ball is deactivated once its pin groups have reported: it is no longer drawn (it lies behind the camera)
// or found, and its routines (a patrol's path) stop, so that a long road costs no more a frame than a short one.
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
    // The gutter, hole and obstacle volumes (trigger boxes with those tags) of the chunks laid, in road order, found
    // as each chunk is laid, inactive ones included; one destroyed meanwhile reads as absent.
    const std::vector<WeakRef<BoxCollider>>& Hazards() const { return _hazards; }

    // Brings the chunks ahead of the ball into play, takes those left behind out of it and deactivates those that
    // left it.
    void Update() override;

    // A chunk is in play from when its start edge comes this close ahead of the ball: beyond the camera's haze (it
    // sees about 61 units ahead of the ball), so that what starts or moves again does so out of sight.
    static constexpr float PlayAhead = 75.0f;
    // A chunk leaves play when its end edge and all its bodies lie this far behind the ball (behind the camera) and
    // are at rest, or when they lie PlayFarBehind behind it, whatever still rolls: by then every pin group has
    // reported, and a pin rolling on out of sight would only cost its simulation.
    static constexpr float PlayBehind = 15.0f;
    static constexpr float PlayFarBehind = 40.0f;

private:
    // A placed chunk and the z of its start and end edges.
    struct PlacedChunk
    {
        WeakRef<RoadChunk> Chunk;
        float StartZ;
        float EndZ;
    };

    void PlaceChunk(const Template& chunk);
    void Place(const Template& chunk);
    static const Ball* FindBall();

    const Template* _previousChunk = nullptr;
    Vector3 _spawnPos{0.0f};
    std::vector<const LevelSequence*> _levelSequences;
    const LevelSequence* _currentLevel = nullptr;
    // The placed chunks in road order; those from _firstInPlay up to _endInPlay are in play, those before
    // _firstActive deactivated.
    std::vector<PlacedChunk> _placed;
    std::vector<WeakRef<BoxCollider>> _hazards;
    std::size_t _firstActive = 0;
    std::size_t _firstInPlay = 0;
    std::size_t _endInPlay = 0;
};
