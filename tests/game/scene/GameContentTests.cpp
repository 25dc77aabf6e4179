/*
 * Loads the game's content through a template library and checks the resulting objects, or the
 * error when a file is bad. The fixture registers the component types and writes the minimal valid
 * content first; tests then overwrite single files before they load, since later writes would not
 * be part of the result. The success test follows defaults and cross-references between settings,
 * levels and templates. The failure test is a table in which one file is replaced per row and
 * loading has to stop with a single-line message.
 */
#include "game/scene/GameContent.h"

#include "tests/game/scene/ValidContent.h"

#include "engine/core/TemplateLibrary.h"
#include "game/level/LevelSequence.h"
#include "game/scene/GameComponents.h"

#include <gtest/gtest.h>

namespace
{
class GameContentTest : public ::testing::Test
{
protected:
    GameContentTest()
    {
        // Registration comes before any load, because templates name their components by type and
        // an unknown name is an error.
        GameComponents::Register();
        WriteValidContent(_folder);
    }

    // Loading is a separate step so that a test can overwrite files between the constructor and
    // the call.
    Result<std::unique_ptr<GameContent>> Load() { return GameContent::Load(_templates); }

    ContentFolder _folder;
    TemplateLibrary _templates;
};

TEST_F(GameContentTest, FieldsLeftOutTakeTheirDefaultsAndReferencesResolve)
{
    // Only two fields are given, so the other values checked below have to come from defaults.
    _folder.Write("Settings/GameSettings", R"({"BallSpeed": 2.5, "VictoryEffectTemplate": "Chunks/Start"})");
    // The path carries the .json extension here and not in the play order, yet both have to lead
    // to the same sequence.
    _folder.Write("Settings/DebugSettings", R"({"UseDebugLevel": true, "DebugLevel": "Levels/Two.json"})");
    _folder.Write("Levels/Two", R"({"initialChunk": "Chunks/Start", "finishChunk": "Chunks/Finish", "theme": "Fruit",
                                    "chunkNumber": 4})");
    // Levels/One is listed twice on purpose: the list keeps three entries, while the first and
    // last share one object.
    _folder.Write("Levels/PlayOrder", R"({"levelSequences": ["Levels/One", "Levels/Two", "Levels/One"]})");
    Result<std::unique_ptr<GameContent>> loaded = Load();
    // An assertion, not an expectation, because the lines below dereference the loaded value.
    ASSERT_TRUE(loaded) << loaded.Error();
    GameContent& content = *loaded.Value();

    EXPECT_FLOAT_EQ(content.GameSettings().BallSpeed, 2.5f);
    EXPECT_EQ(content.GameSettings().CoinsPerLevel, 10);
    EXPECT_FLOAT_EQ(content.GameSettings().FinalBallDrag, 1.3f);
    EXPECT_EQ(content.GameSettings().MinReplayableLevel, 5);
    // Addresses are compared: asking the same library for the same path has to give the template
    // that the settings refer to.
    EXPECT_EQ(content.GameSettings().VictoryEffectTemplate, _templates.Load("Chunks/Start").Value());
    // A template reference left out of the file becomes null instead of an error.
    EXPECT_EQ(content.GameSettings().BallStampEffectTemplate, nullptr);
    EXPECT_EQ(content.DebugSettings().CustomFrameRate, 60);

    const std::vector<const LevelSequence*>& levels = content.LevelSequences();
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0], levels[2]) << "one sequence per file";
    EXPECT_EQ(content.DebugSettings().DebugLevel, levels[1]);
    EXPECT_EQ(levels[0]->theme, LevelTheme::Normal);
    // Levels/One sets neither theme nor chunkNumber, so this and the line above show the defaults,
    // while Levels/Two overrides both.
    EXPECT_EQ(levels[0]->chunkNumber, 10);
    EXPECT_EQ(levels[0]->chunks, std::vector<const Template*>{_templates.Load("Chunks/Middle").Value()});
    EXPECT_EQ(levels[1]->theme, LevelTheme::Fruit);
    // A sequence may leave out its chunks and still load; the initial and finish chunks are
    // required, as the error table shows.
    EXPECT_TRUE(levels[1]->chunks.empty());
    EXPECT_NE(content.BallRig(), nullptr);
    EXPECT_NE(content.CameraRig(), nullptr);
}

TEST_F(GameContentTest, EachKindOfErrorStopsTheLoadWithOneMessageNamingFilePlaceAndExpectation)
{
    // columns: file, its contents, the message from the file that holds the fault on ("<file>.json: <place>: ...");
    // a chunk template that cannot serve as one is reported at the place in the sequence that names it
    struct Row
    {
        const char* File;
        // A std::string and not a C string, since one row has a NUL inside its text that has to
        // reach the file.
        std::string Json;
        const char* Message;
    };
    // Neighbouring rows separate similar faults. 1e309 overflows a double and fails in the parser,
    // with line and column; 1e39 is a valid double but exceeds a float, so it is reported at its
    // field. In the NUL row the length 19 is 2 for the first braces, 1 for the NUL and 16 for the
    // object after it, and the NUL sits at column 3. A Middle without a RoadChunk is blamed on
    // Levels/One, but a bad reference inside Middle is blamed on Middle itself.
    const Row rows[] = {
        {"Settings/GameSettings", R"({"BallSpeeed": 1})",
         "GameSettings.json: /: unknown field \"BallSpeeed\"; expected one of CoinsPerLevel"},
        {"Settings/GameSettings", R"({"CoinsPerLevel": "ten"})",
         "GameSettings.json: /CoinsPerLevel: expected a whole number, found \"ten\""},
        {"Settings/GameSettings", R"({"MinReplayableLevel": -1})",
         "GameSettings.json: /MinReplayableLevel: expected a whole number of 0 or more, found -1"},
        {"Settings/GameSettings", R"({"VictoryEffectTemplate": "Effects/Nowhere"})",
         "GameSettings.json: /VictoryEffectTemplate: template \"Effects/Nowhere\" could not be loaded"},
        {"Settings/GameSettings", R"([1])", "GameSettings.json: /: expected an object, found [1]"},
        {"Settings/GameSettings", R"({"BallSpeed": })", "GameSettings.json: line 1, column 15: not valid JSON"},
        {"Settings/GameSettings", R"({"BallSpeed": 1e309})",
         "GameSettings.json: line 1, column 15: not valid JSON: number overflow parsing '1e309'"},
        {"Settings/GameSettings", R"({"BallSpeed": 1e39})",
         "GameSettings.json: /BallSpeed: expected a number from -3.4e38 to 3.4e38, found 1e+39"},
        {"Settings/GameSettings", std::string("{}\0{\"BallSpeed\": 2}", 19),
         "GameSettings.json: line 1, column 3: not valid JSON: a NUL byte"},
        {"Settings/DebugSettings", R"({"DebugLevel": 3})",
         "DebugSettings.json: /DebugLevel: expected the resource path of a level sequence or null, found 3"},
        {"Settings/DebugSettings", R"({"DebugLevel": "Levels/Missing"})",
         "DebugSettings.json: /DebugLevel: level sequence \"Levels/Missing\" could not be loaded: Resource "
         "\"Levels/Missing\" not found"},
        {"Levels/PlayOrder", R"({"levelSequences": []})",
         "PlayOrder.json: /levelSequences: expected an array of one or more level sequence paths, found []"},
        {"Levels/PlayOrder", R"({"levels": ["Levels/One"]})",
         "PlayOrder.json: /: unknown field \"levels\"; expected levelSequences"},
        {"Levels/PlayOrder", R"({"levelSequences": [1]})",
         "PlayOrder.json: /levelSequences/0: expected the resource path of a level sequence, found 1"},
        {"Levels/One", R"({"initialChunk": "Chunks/Start", "finishChunk": "Chunks/Finish", "theme": "Neon"})",
         "One.json: /theme: expected one of \"Normal\", \"Fruit\", found \"Neon\""},
        {"Levels/One", R"({"finishChunk": "Chunks/Finish"})",
         "One.json: /initialChunk: expected the resource path of a RoadChunk template, found none"},
        {"Levels/One",
         R"({"initialChunk": "Chunks/Start", "chunks": ["Chunks/Missing"], "finishChunk": "Chunks/Finish"})",
         "One.json: /chunks/0: template \"Chunks/Missing\" could not be loaded: Resource \"Chunks/Missing\" not found"},
        {"Chunks/Middle", R"({"name": "Middle"})",
         "One.json: /chunks/0: the chunk template \"Chunks/Middle\" has no RoadChunk at its root"},
        {"Chunks/Middle", R"({"components": [{"type": "RoadChunk"}]})",
         "One.json: /chunks/0: the length of the chunk template \"Chunks/Middle\" can be measured neither from its "
         "_startTransform and _endTransform nor from a Floor with renderers"},
        {"Chunks/Middle", R"({"components": [{"type": "RoadChunk", "_startTransform": "Nowhere"}]})",
         "Middle.json: /components/0/_startTransform: \"Nowhere\" names no object of this template"},
        {"Chunks/Finish", ContentFolder::FloorChunk(10),
         "One.json: /finishChunk: the finish chunk template \"Chunks/Finish\" has no active object tagged \"Final\""},
        // a final area whose volume is solid
        {"Chunks/Finish",
         R"({"components": [{"type": "RoadChunk"}], "children": [{"name": "Floor", "components": [{"type": "Floor",
             "FloorRenderers": ["Floor"]}, {"type": "MeshRenderer"}]}, {"name": "Area", "tag": "Final", "components":
             [{"type": "FinalChunk", "_ballPosition": "Area"}, {"type": "BoxCollider"}]}]})",
         "One.json: /finishChunk: the finish chunk template \"Chunks/Finish\" has no active object tagged \"Final\""},
        {"Rigs/Ball", R"({"name": "Ball"})", "Ball.json: /: expected a Ball component at the template's root"},
        {"Rigs/Camera", R"({"components": [{"type": "Kamera"}]})",
         "Camera.json: /components/0/type: unknown component \"Kamera\""},
    };
    for (const Row& row : rows)
    {
        // Folder and library are both new for each row; a shared library could hand back a
        // template loaded from an earlier row's files.
        ContentFolder folder;
        WriteValidContent(folder);
        folder.Write(row.File, row.Json);
        TemplateLibrary templates;
        Result<std::unique_ptr<GameContent>> loaded = GameContent::Load(templates);
        // Stops the whole test if a bad file loads, because the error text read next exists only
        // for a failed result.
        ASSERT_FALSE(loaded) << row.File << ": " << row.Json;
        // Looks for line breaks in the entire message, including text taken over from the parser
        // or from a nested load error.
        EXPECT_EQ(std::count(loaded.Error().begin(), loaded.Error().end(), '\n'), 0) << loaded.Error();
        // A substring search, because the folder's path may come before the file name and more
        // detail may follow the expected text.
        EXPECT_NE(loaded.Error().find(row.Message), std::string::npos) << loaded.Error();
    }
}
} // namespace
