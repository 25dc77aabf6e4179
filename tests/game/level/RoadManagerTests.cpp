/*
 * These tests write small floor chunks into a content folder, load them as templates, join them
 * into level sequences and let a road manager build them in a freshly loaded scene. Results are
 * read back from the scene itself: the children of the road root give the chunks and their places,
 * and the current level pointer tells which sequence was built. A test has to load a scene before
 * it can reach the road manager. The last two tests need no scene, since they fill a sequence
 * straight from the template library.
 */
#include "game/level/RoadManager.h"

#include "tests/game/ContentFolder.h"

#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TemplateLibrary.h"
#include "game/core/DebugSettings.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/level/LevelSequence.h"
#include "game/level/RoadChunk.h"
#include "game/scene/GameComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace
{
constexpr double Frame = 1.0 / 60.0;

class RoadManagerTest : public ::testing::Test
{
protected:
    RoadManagerTest()
    {
        // Comes before any template is loaded or scene built, because the chunk files name their
        // components by type.
        GameComponents::Register();
        // Each file is named after the length of its floor, so the expected origins can be worked
        // out from the paths alone.
        for (int length : {10, 20, 30, 40})
        {
            _folder.Write("Chunks/L" + std::to_string(length), ContentFolder::FloorChunk(float(length)));
        }
    }
    // The override is static and would outlast the fixture, so it is cleared here even when a test
    // stops early on a failed assertion.
    ~RoadManagerTest() override { DevelopmentBuild::Override(std::nullopt); }

    const Template* Chunk(const std::string& path)
    {
        Result<const Template*> loaded = _templates.Load(path);
        EXPECT_TRUE(loaded) << loaded.Error();
        // A failed load has already been recorded as a test failure, but the test goes on with
        // null unless it asserts on the pointer itself.
        return loaded ? loaded.Value() : nullptr;
    }

    // A sequence from the start chunk L10 to the finish chunk L40.
    LevelSequence& Sequence(const std::vector<std::string>& middle = {})
    {
        // Each sequence has its own allocation, so the references and raw pointers given out stay
        // valid when the vector grows.
        auto& sequence = *_sequences.emplace_back(std::make_unique<LevelSequence>());
        sequence.initialChunk = Chunk("Chunks/L10");
        for (const std::string& path : middle)
        {
            sequence.chunks.push_back(Chunk(path));
        }
        sequence.finishChunk = Chunk("Chunks/L40");
        return sequence;
    }

    // Loads a new scene holding the services and a road manager that knows the given sequences.
    // The extra step runs last, so it can already find the road manager. No road is laid until a
    // test calls SpawnLevel.
    void BuildScene(std::vector<const LevelSequence*> sequences, const std::function<void(Scene&)>& extra = {})
    {
        _engine.LoadScene(
            [this, sequences, extra](Scene& scene)
            {
                scene.CreateObject("Services").AddComponent<Services>(_settings, _debugSettings);
                scene.CreateObject("Road").AddComponent<RoadManager>(sequences);
                if (extra)
                {
                    extra(scene);
                }
            });
    }

    // Dereferences the instance unchecked, so it may be called only once BuildScene has run.
    static RoadManager& Road() { return *RoadManager::Instance(); }

    static std::vector<Vector3> Origins()
    {
        std::vector<Vector3> origins;
        for (const Transform* chunk : Road().GetTransform().Children())
        {
            origins.push_back(chunk->Position());
        }
        return origins;
    }

    // The index of the sequence built last.
    int BuiltIndex(const std::vector<const LevelSequence*>& sequences) const
    {
        // Compares addresses, not contents: the sequences made by Sequences() are all alike, and
        // only the pointer tells them apart. A level outside the list, or none at all, gives -1.
        const auto found = std::find(sequences.begin(), sequences.end(), Road().CurrentLevel());
        return found == sequences.end() ? -1 : static_cast<int>(found - sequences.begin());
    }

    std::vector<const LevelSequence*> Sequences(int count)
    {
        std::vector<const LevelSequence*> sequences;
        for (int i = 0; i < count; ++i)
        {
            sequences.push_back(&Sequence());
        }
        return sequences;
    }

    ContentFolder _folder;
    TemplateLibrary _templates;
    GameSettings _settings;
    DebugSettings _debugSettings;
    std::vector<std::unique_ptr<LevelSequence>> _sequences;
    // Declared last and so destroyed first, while the templates, settings and sequences used by
    // its scene still exist.
    Engine _engine;
};

// Neighbouring origins lie half of each chunk's length apart. In the first row the lengths 10, 20,
// 30 and 40 give steps of 5 + 10 = 15, 10 + 15 = 25 and 15 + 20 = 35, hence origins at 0, 15, 40
// and 75.
TEST_F(RoadManagerTest, ChunksLineUpOnZHalfALengthApart)
{
    // columns: middle chunks between the start (10) and the finish (40), expected origins along z
    struct Row
    {
        std::vector<std::string> Middle;
        std::vector<float> Origins;
    };
    const Row rows[] = {
        {{"Chunks/L20", "Chunks/L30"}, {0, 15, 40, 75}},
        {{}, {0, 25}},
        {{"Chunks/L20", "Chunks/L20"}, {0, 15, 35, 65}},
    };
    for (const Row& row : rows)
    {
        const LevelSequence& sequence = Sequence(row.Middle);
        BuildScene({&sequence});
        Road().SpawnLevel(0);
        const std::vector<Vector3> origins = Origins();
        // Has to stop the test on a mismatch, because the loop below indexes the expected origins
        // by the number of chunks built.
        ASSERT_EQ(origins.size(), row.Origins.size());
        for (std::size_t i = 0; i < origins.size(); ++i)
        {
            EXPECT_EQ(origins[i], Vector3(0, 0, row.Origins[i])) << "chunk " << i;
            EXPECT_NE(Road().GetTransform().GetChild(int(i)).GetGameObject().GetComponent<RoadChunk>(), nullptr);
        }
        EXPECT_EQ(Road().CurrentLevel(), &sequence);
    }
}

TEST_F(RoadManagerTest, LengthComesFromTheMarkersElseFromTheFloorsWorldBounds)
{
    // columns: template, its length, whether it can be measured
    struct Row
    {
        const char* Json;
        float Length;
        bool Measurable;
    };
    // In the first row the markers at -4 and 8 give 12. In the second the floor's z scale of 2
    // doubles both renderers, 5 * 2 + 2.5 * 2 = 15. The last two rows have neither a marker pair
    // nor an active floor, so the length is 0 and reported as not measurable.
    const Row rows[] = {
        // markers 12 apart win over a floor of 30
        {R"({"components": [{"type": "RoadChunk", "_startTransform": "S", "_endTransform": "E"}],
             "children": [{"name": "S", "position": [0, 0, -4]}, {"name": "E", "position": [0, 0, 8]},
                          {"name": "Floor", "components": [{"type": "Floor", "FloorRenderers": ["Floor/T"]}],
                           "children": [{"name": "T", "scale": [1, 1, 30], "components": [{"type": "MeshRenderer"}]}]}]})",
         12, true},
        // one marker only: the floor counts, renderer by renderer, in world size (the floor object scales them)
        {R"({"components": [{"type": "RoadChunk", "_startTransform": "S"}],
             "children": [{"name": "S"},
                          {"name": "Floor", "scale": [1, 1, 2], "components": [{"type": "Floor",
                           "FloorRenderers": ["Floor/A", "Floor/B"]}],
                           "children": [{"name": "A", "scale": [1, 1, 5], "components": [{"type": "MeshRenderer"}]},
                                        {"name": "B", "scale": [1, 1, 2.5], "components": [{"type": "MeshRenderer"}]}]}]})",
         15, true},
        // an inactive floor is not looked at
        {R"({"components": [{"type": "RoadChunk"}],
             "children": [{"name": "Floor", "active": false, "components": [{"type": "Floor",
                           "FloorRenderers": ["Floor/T"]}],
                           "children": [{"name": "T", "components": [{"type": "MeshRenderer"}]}]}]})",
         0, false},
        {R"({"components": [{"type": "RoadChunk"}]})", 0, false},
    };
    for (const Row& row : rows)
    {
        _folder.Write("Chunks/Measured", row.Json);
        // Every row rewrites the same path, so the library must forget the template it loaded for
        // the row before.
        _templates.Clear();
        const Template* chunk = Chunk("Chunks/Measured");
        ASSERT_NE(chunk, nullptr);
        const RoadChunk& roadChunk = *RoadChunk::Of(*chunk);
        EXPECT_FLOAT_EQ(roadChunk.Length(), row.Length) << row.Json;
        EXPECT_EQ(roadChunk.HasMeasurableLength(), row.Measurable) << row.Json;
    }
}

TEST_F(RoadManagerTest, PastTheLastSequenceARandomReplayableOneIsDrawnOnEveryCall)
{
    // columns: sequences, MinReplayableLevel, saved level, lowest and highest index built
    struct Row
    {
        int Count;
        int MinReplayable;
        int Level;
        int Lowest;
        int Highest;
    };
    // A level below the count is built as it stands, as in the first row. From the count upwards
    // the draw runs from MinReplayableLevel to the last index: 8 sequences with a minimum of 5
    // give 5 to 7. A minimum equal to the count leaves nothing to draw from, so the whole list is
    // used, and a negative one also ends up starting at 0.
    const Row rows[] = {
        {5, 5, 4, 4, 4}, {5, 5, 5, 0, 4}, {8, 5, 9, 5, 7}, {8, 0, 8, 0, 7}, {3, -2, 3, 0, 2},
    };
    Random::Seed(11);
    for (const Row& row : rows)
    {
        _settings.MinReplayableLevel = row.MinReplayable;
        const std::vector<const LevelSequence*> sequences = Sequences(row.Count);
        BuildScene(sequences);
        std::set<int> built;
        // With at most 8 candidates and an even draw, the chance that 200 draws miss a given index
        // is far below one in a billion.
        for (int draw = 0; draw < 200; ++draw)
        {
            Road().SpawnLevel(row.Level);
            built.insert(BuiltIndex(sequences));
            // Runs a frame after each build so that the replaced chunks are really destroyed
            // instead of piling up over the draws.
            _engine.Frame(Frame);
        }
        // The set is sorted, so its first and last entries are the extremes. A build outside the
        // list would show up here as -1.
        EXPECT_EQ(*built.begin(), row.Lowest) << row.Count << " sequences, level " << row.Level;
        EXPECT_EQ(*built.rbegin(), row.Highest) << row.Count << " sequences, level " << row.Level;
        EXPECT_EQ(static_cast<int>(built.size()), row.Highest - row.Lowest + 1) << "every index in range is drawn";
        EXPECT_EQ(Road().GetTransform().ChildCount(), 2) << "each build replaced the one before";
    }
}

TEST_F(RoadManagerTest, TheSameSeedReplaysTheSameDraws)
{
    const std::vector<const LevelSequence*> sequences = Sequences(6);
    _settings.MinReplayableLevel = 2;
    BuildScene(sequences);
    std::vector<int> runs[2];
    for (std::vector<int>& run : runs)
    {
        // Seeding again inside the loop is what makes the runs comparable; the scene stays the
        // same for both.
        Random::Seed(2024);
        for (int draw = 0; draw < 20; ++draw)
        {
            // Level 6 is one past the last of the 6 sequences, so each call makes a random draw,
            // here among indices 2 to 5.
            Road().SpawnLevel(6);
            run.push_back(BuiltIndex(sequences));
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(RoadManagerTest, TheDebugLevelReplacesTheChoiceOnlyInADevelopmentBuild)
{
    // columns: development build, UseDebugLevel, DebugLevel set, whether the debug level is built
    struct Row
    {
        bool Development;
        bool UseDebugLevel;
        bool DebugLevelSet;
        bool BuildsDebugLevel;
    };
    const Row rows[] = {
        {true, true, true, true},
        {false, true, true, false},
        {true, false, true, false},
        {true, true, false, false},
    };
    const std::vector<const LevelSequence*> sequences = Sequences(2);
    // Kept out of the list given to the scene, so CurrentLevel can equal it only through the debug
    // settings.
    const LevelSequence& debugLevel = Sequence({"Chunks/L20"});
    BuildScene(sequences);
    for (const Row& row : rows)
    {
        DevelopmentBuild::Override(row.Development);
        // The scene is already built, so this also relies on the services referring to the
        // fixture's settings and not to a copy.
        _debugSettings.UseDebugLevel = row.UseDebugLevel;
        _debugSettings.DebugLevel = row.DebugLevelSet ? &debugLevel : nullptr;
        // Levels 0 and 1 are direct picks and 9 is past the end, so the debug level is tested
        // against both ways of choosing.
        for (int level : {0, 1, 9})
        {
            Road().SpawnLevel(level);
            EXPECT_EQ(Road().CurrentLevel() == &debugLevel, row.BuildsDebugLevel)
                << "development " << row.Development << ", use " << row.UseDebugLevel << ", level " << level;
        }
    }
}

TEST_F(RoadManagerTest, EverythingUnderTheRoadRootIsRemovedBeforeTheRoadIsBuilt)
{
    const LevelSequence& sequence = Sequence({"Chunks/L20"});
    BuildScene({&sequence},
               [](Scene& scene) { scene.CreateObject("Left over", &scene.FindFirst<RoadManager>()->GetTransform()); });
    ASSERT_EQ(Road().GetTransform().ChildCount(), 1);
    // A weak reference turns false once its object is destroyed, which a raw pointer could not
    // show.
    WeakRef<GameObject> leftOver(&Road().GetTransform().GetChild(0).GetGameObject());

    Road().SpawnLevel(0);
    // The second build comes without a frame in between. The child count must still be 3 at once,
    // so old children have to leave the root during the call, while their destruction is checked
    // only after the next frame.
    Road().SpawnLevel(0);
    EXPECT_EQ(Road().GetTransform().ChildCount(), 3);
    _engine.Frame(Frame);
    EXPECT_FALSE(leftOver);
    // Services, the road root and one road of three chunks, each a root, its floor and a tile.
    EXPECT_EQ(_engine.ActiveScene().ObjectCount(), 2u + 3u * 3u) << "the first road's copies are gone too";
}

TEST_F(RoadManagerTest, WithoutAnyLevelSequenceOneErrorIsLoggedAndNothingIsBuilt)
{
    BuildScene({});
    // Starts capturing after the scene is built, so that only messages from SpawnLevel are
    // counted.
    LogCapture capture;
    Road().SpawnLevel(0);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0], "RoadManager: there is no level sequence to build level 0");
    EXPECT_EQ(Road().CurrentLevel(), nullptr);
    EXPECT_EQ(Road().GetTransform().ChildCount(), 0);
}

TEST_F(RoadManagerTest, GenerateLevelDrawsChunkNumberTemplatesFromTheGeneralChunks)
{
    _folder.Write("Chunks/GeneralChunks/A", ContentFolder::FloorChunk(5));
    _folder.Write("Chunks/GeneralChunks/B", ContentFolder::FloorChunk(8));
    // Lies in the same folder but has no RoadChunk component, so it must never be drawn.
    _folder.Write("Chunks/GeneralChunks/Decoration", R"({"name": "Not a chunk"})");
    LevelSequence& sequence = Sequence({"Chunks/L30"});
    sequence.chunkNumber = 40;
    Random::Seed(5);
    LogCapture capture;

    sequence.GenerateLevel(_templates);
    ASSERT_EQ(sequence.chunks.size(), 40u);
    const std::set<const Template*> drawn(sequence.chunks.begin(), sequence.chunks.end());
    // The old L30 chunk must be missing too, which shows that generating replaces the list.
    // Comparing pointers works because the library returns the same template for a path it has
    // already loaded.
    EXPECT_EQ(drawn, (std::set<const Template*>{Chunk("Chunks/GeneralChunks/A"), Chunk("Chunks/GeneralChunks/B")}));
    EXPECT_EQ(capture.Infos(), std::vector<std::string>{"Level Generated!"});
}

TEST_F(RoadManagerTest, GenerateLevelWithoutGeneralChunksLogsOneErrorAndKeepsTheChunks)
{
    // columns: what the folder holds (nothing: no folder)
    const std::vector<std::vector<std::string>> rows = {{}, {"Chunks/GeneralChunks/Decoration"}};
    // The order of the rows matters: files stay in the folder, so the row without a folder has to
    // come first.
    for (const std::vector<std::string>& files : rows)
    {
        for (const std::string& file : files)
        {
            _folder.Write(file, R"({"name": "Not a chunk"})");
        }
        LevelSequence& sequence = Sequence({"Chunks/L30"});
        // A copy, since a reference would follow any change made by GenerateLevel.
        const std::vector<const Template*> before = sequence.chunks;
        LogCapture capture;
        sequence.GenerateLevel(_templates);
        EXPECT_EQ(capture.Errors().size(), 1u) << files.size();
        EXPECT_TRUE(capture.Infos().empty());
        EXPECT_EQ(sequence.chunks, before);
    }
}
} // namespace
