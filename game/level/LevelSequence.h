#pragma once

#include "engine/core/FieldSet.h"
#include "game/core/LevelTheme.h"

#include <cstdint>
#include <vector>

class Template;
class TemplateLibrary;

// Which chunk templates make one level, in road order, and the level's look: a shared record loaded from content
// (GameContent). Every template is a RoadChunk template (a RoadChunk at its root).
class LevelSequence
{
public:
    const Template* initialChunk = nullptr;
    const Template* finishChunk = nullptr;
    std::vector<const Template*> chunks;
    LevelTheme theme = LevelTheme::Normal;
    // How many middle chunks GenerateLevel draws; road building does not use it.
    std::int32_t chunkNumber = 10;

    static constexpr const char* GeneralChunksFolder = "Chunks/GeneralChunks";

    // Authoring: replaces chunks with chunkNumber templates drawn uniformly (repeats allowed) from the RoadChunk
    // templates of "Chunks/GeneralChunks", then logs "Level Generated!". When the folder cannot be loaded or holds no
    // RoadChunk template, logs one error and leaves chunks as they were.
    void GenerateLevel(TemplateLibrary& templates);

    static void Describe(FieldSet<LevelSequence>& fields);
};
