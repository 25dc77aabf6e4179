/*
 * Fills a level's middle chunks by random draw from a template folder, and binds the record's
 * content fields. The candidates are loaded and filtered first, and the existing list is cleared
 * only once there is something to draw from.
 */
#include "game/level/LevelSequence.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TemplateLibrary.h"
#include "game/level/RoadChunk.h"

void LevelSequence::GenerateLevel(TemplateLibrary& templates)
{
    Result<std::vector<const Template*>> loaded = templates.LoadFolder(GeneralChunksFolder);
    if (!loaded)
    {
        Log::Error("GenerateLevel: {}", loaded.Error());
        return;
    }
    std::vector<const Template*> roadChunks;
    for (const Template* chunk : loaded.Value())
    {
        // Other templates in the folder are passed over silently; only a folder with none left is
        // an error.
        if (RoadChunk::Of(*chunk))
        {
            roadChunks.push_back(chunk);
        }
    }
    if (roadChunks.empty())
    {
        Log::Error("GenerateLevel: \"{}\" holds no RoadChunk template; the level's chunks are left as they were",
                   GeneralChunksFolder);
        return;
    }
    chunks.clear();
    // Draws are independent, so one template can appear several times in a row. A chunkNumber of 0
    // or less leaves the list empty.
    for (std::int32_t i = 0; i < chunkNumber; ++i)
    {
        chunks.push_back(roadChunks[static_cast<std::size_t>(Random::Range(0, static_cast<int>(roadChunks.size())))]);
    }
    Log::Info("Level Generated!");
}

void LevelSequence::Describe(FieldSet<LevelSequence>& fields)
{
    fields.Field("initialChunk", &LevelSequence::initialChunk);
    fields.Field("finishChunk", &LevelSequence::finishChunk);
    fields.Field("chunks", &LevelSequence::chunks);
    fields.Enum("theme", &LevelSequence::theme, {{"Normal", LevelTheme::Normal}, {"Fruit", LevelTheme::Fruit}});
    fields.Field("chunkNumber", &LevelSequence::chunkNumber);
}
