/*
 * Loads object templates from JSON files in a temporary folder and checks the resulting objects,
 * the references between them and the message given for bad content. Two small component types are
 * registered under the names the files use, and each describes which JSON fields fill which
 * members. The library reads paths relative to the Resources root, loads any template that a file
 * places or refers to, and returns the same template when a path is asked for again. The later
 * tests push nesting to its limits, within one file and across files.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldSet.h"
#include "engine/core/Resources.h"
#include "engine/core/TemplateLibrary.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
enum class Look
{
    Plain,
    Shiny
};

struct Spot : ComponentOf<Spot>
{
    // The value a file gets when it leaves Radius out, as the Right object in the fixture does.
    float Radius = 1.0f;
    static void Describe(FieldSet<Spot>& fields) { fields.Field("Radius", &Spot::Radius); }
};

// Has one member for each kind of field under test: a number, an enum, a reference to an object, a
// list of references to components and a reference to another template.
struct Group : ComponentOf<Group>
{
    int Count = 0;
    Look Style = Look::Plain;
    WeakRef<Transform> Marker;
    // Files give object names here too, but each named object must carry a Spot; one without it is
    // an error.
    std::vector<WeakRef<Spot>> Spots;
    // A plain pointer to another template, given in the file by its path. It does not keep that
    // template alive.
    const Template* Effect = nullptr;

    static void Describe(FieldSet<Group>& fields)
    {
        fields.Field("Count", &Group::Count);
        // The texts accepted in a file with the values they stand for; the error for any other
        // text lists them.
        fields.Enum("Style", &Group::Style, {{"Plain", Look::Plain}, {"Shiny", Look::Shiny}});
        fields.Field("Marker", &Group::Marker);
        fields.Field("Spots", &Group::Spots);
        fields.Field("Effect", &Group::Effect);
    }
};

class TemplateLibraryTest : public ::testing::Test
{
protected:
    TemplateLibraryTest()
    {
        // Files name components by these texts, so the types have to be registered before the
        // first load.
        ComponentRegistry::Register<Spot>("Spot");
        ComponentRegistry::Register<Group>("Group");
        _root = fs::temp_directory_path() / ("pinroll-templates-" + std::to_string(::getpid()));
        fs::create_directories(_root / "Effects");
        Resources::SetRoot(_root);
        Write("Effects/Puff", R"({"name": "Puff"})");
        // Marker and Spots name objects that appear only further down, under children, so
        // references cannot be resolved while the components are being read in order.
        Write("Group", R"({
          "tag": "PinGroup",
          "components": [{"type": "Group", "Count": 2, "Style": "Shiny", "Marker": "Mark",
                          "Spots": ["Left", "Right"], "Effect": "Effects/Puff"}],
          "children": [
            {"name": "Left", "position": [-1, 0, 0], "components": [{"type": "Spot", "Radius": 0.5}]},
            {"name": "Right", "position": [1, 0, 0], "components": [{"type": "Spot"}]},
            {"name": "Mark", "active": false}
          ]})");
        // Places Group under another name and moves it 5 along z; the references inside it must
        // still lead to its own children.
        Write("Chunk", R"({"children": [{"template": "Group", "name": "Pins", "position": [0, 0, 5]}]})");
    }
    ~TemplateLibraryTest() override { fs::remove_all(_root); }

    // Takes the path as the library does, without extension, creates the folders it needs and
    // replaces an existing file.
    void Write(const std::string& path, const std::string& text)
    {
        fs::create_directories((_root / path).parent_path());
        std::ofstream(_root / (path + ".json")) << text;
    }

    fs::path _root;
    TemplateLibrary _library;
};

TEST_F(TemplateLibraryTest, LoadsObjectsComponentsAndReferences)
{
    Result<const Template*> loaded = _library.Load("Group");
    ASSERT_TRUE(loaded) << loaded.Error();
    const GameObject& root = loaded.Value()->Root();
    const Group& group = *root.GetComponent<Group>();
    EXPECT_EQ(root.Tag(), "PinGroup");
    EXPECT_EQ(group.Count, 2);
    EXPECT_EQ(group.Style, Look::Shiny);
    ASSERT_EQ(group.Spots.size(), 2u);
    EXPECT_FLOAT_EQ(group.Spots[0]->Radius, 0.5f);
    EXPECT_FLOAT_EQ(group.Spots[1]->Radius, 1.0f) << "a field left out keeps its default";
    // Mark is inactive, which must not keep a reference from finding it.
    EXPECT_EQ(&group.Marker->GetGameObject(), &root.GetTransform().Find("Mark")->GetGameObject());
    EXPECT_FALSE(group.Marker->GetGameObject().ActiveSelf());
    ASSERT_NE(group.Effect, nullptr);
    EXPECT_EQ(group.Effect->Root().Name(), "Puff");
    // With or without the extension, the path leads to the very same Template object.
    EXPECT_EQ(_library.Load("Group.json").Value(), loaded.Value()) << "one template per path";
}

TEST_F(TemplateLibraryTest, PlacedTemplatesAndInstancesKeepTheirReferencesInside)
{
    // Loaded before any Engine exists: building a template does not need one, only the copy made
    // from it does.
    Result<const Template*> chunk = _library.Load("Chunk");
    ASSERT_TRUE(chunk) << chunk.Error();
    Engine engine;
    engine.LoadScene([](Scene&) {});
    GameObject& copy = GameObject::Instantiate(*chunk.Value(), Vector3(0, 0, 10), IdentityRotation);
    const Transform* pins = copy.GetTransform().Find("Pins");
    ASSERT_NE(pins, nullptr);
    // This Group has been copied twice, from its own template into Chunk and from Chunk into the
    // scene. Comparing addresses shows that both copies redirected the references.
    const Group& group = *pins->GetGameObject().GetComponent<Group>();
    EXPECT_EQ(&group.Spots[0]->GetGameObject(), &pins->Find("Left")->GetGameObject());
    EXPECT_EQ(group.Marker.Get(), pins->Find("Mark"));
    // The copy's 10 plus the 5 at which Chunk places Group; Right itself adds nothing along z.
    EXPECT_FLOAT_EQ(group.Spots[1]->GetTransform().Position().z, 15.0f);
}

TEST_F(TemplateLibraryTest, BadContentStopsTheLoadWithOneMessage)
{
    struct Row
    {
        const char* Json;
        const char* Message;
    };
    // file contents, expected part of the message
    const Row rows[] = {
        {R"({"components": [{"type": "Gutter"}]})", "/components/0/type: unknown component \"Gutter\""},
        {R"({"components": [{"type": "Spot", "Radus": 1}]})",
         "/components/0: unknown field \"Radus\"; expected one of Radius"},
        {R"({"components": [{"type": "Spot", "Radius": "big"}]})",
         "/components/0/Radius: expected a number, found \"big\""},
        {R"({"components": [{"type": "Group", "Count": 2.5}]})", "/components/0/Count: expected a whole number"},
        {R"({"components": [{"type": "Group", "Style": "Matte"}]})", "expected one of \"Plain\", \"Shiny\""},
        {R"({"components": [{"type": "Group", "Marker": "Nowhere"}]})", "\"Nowhere\" names no object of this template"},
        {R"({"components": [{"type": "Group", "Spots": [""]}]})",
         "/components/0/Spots/0: the object \"\" has no component"},
        {R"({"children": [{"template": "Missing"}]})",
         "/children/0/template: template \"Missing\" could not be loaded"},
        {R"({"children": [{"template": "Bad"}]})", "places itself"},
        {R"({"children": [{"name": "A", "colour": 1}]})", "/children/0: unknown member \"colour\""},
        {R"({"layer": 40})", "/layer: expected a layer from 0 to 31"},
        {R"({"position": [1, 2]})", "/position: expected an array of 3 numbers"},
        {R"({"position": [0, 1e39, 0]})", "/position/1: expected a number from -3.4e38 to 3.4e38, found 1e+39"},
        {R"({"components": [{"type": "Spot", "Radius": -1e39}]})",
         "/components/0/Radius: expected a number from -3.4e38 to 3.4e38"},
        // above INT64_MAX, so held unsigned: read signed it would wrap to -1
        {R"({"components": [{"type": "Group", "Count": 18446744073709551615}]})",
         "/components/0/Count: expected a whole number"},
        {R"({"components": [{"type": "Group", "Count": 2147483648}]})", "/components/0/Count: expected a whole number"},
    };
    // Several rows sit just past a limit: 2147483648 is one more than a 32-bit int holds, and 1e39
    // is a valid double but too large for a float. The row that places "Bad" refers to the very
    // file it is written to, which is how it comes to place itself.
    for (const Row& row : rows)
    {
        Write("Bad", row.Json);
        _library.Clear();
        Result<const Template*> loaded = _library.Load("Bad");
        ASSERT_FALSE(loaded) << row.Json;
        // File name and message are looked for separately, because some rows leave out the path
        // inside the file that stands between them.
        EXPECT_NE(loaded.Error().find("Bad.json: "), std::string::npos) << loaded.Error();
        EXPECT_NE(loaded.Error().find(row.Message), std::string::npos) << loaded.Error();
    }
}
// A template of levels objects, each the only child of the one above; the last one is leaf.
std::string Nested(int levels, const std::string& leaf = R"({"name": "Leaf"})")
{
    std::string text;
    // Starts at 1 because leaf is itself a level: Nested(3) wraps it in two objects, and Nested(1)
    // is the leaf alone. The second loop closes as many as this one opens.
    for (int i = 1; i < levels; ++i)
    {
        text += R"({"name": "L", "children": [)";
    }
    text += leaf;
    for (int i = 1; i < levels; ++i)
    {
        text += "]}";
    }
    return text;
}

TEST_F(TemplateLibraryTest, ObjectsNestAtMostMaxDepthLevelsPlacedTemplatesIncluded)
{
    const int limit = TemplateLibrary::MaxDepth;
    // Placing Half adds all of its levels below the object that holds this, without the file
    // itself nesting any deeper.
    const std::string placesHalf = R"({"children": [{"template": "Half"}]})";
    Write("Half", Nested(limit / 2));
    Write("Deep", Nested(limit));
    // its last object places Half, whose last level is then the limit's
    Write("DeepWithPlaced", Nested(limit / 2, placesHalf));
    Engine engine;
    engine.LoadScene([](Scene&) {});
    for (const char* path : {"Deep", "DeepWithPlaced"})
    {
        Result<const Template*> deep = _library.Load(path);
        ASSERT_TRUE(deep) << deep.Error();
        // Copying and destroying have to cope with the full depth as well, not just loading.
        GameObject::Destroy(GameObject::Instantiate(*deep.Value(), Vector3(0.0f), IdentityRotation));
    }
    // Runs a frame with the destroyed copies still pending, so that their removal is part of the
    // test.
    engine.RunFrames(1, 1.0 / 60.0);

    struct Row
    {
        std::string Json;
        const char* Message;
    };
    // file contents, expected part of the message after "TooDeep.json: "
    const Row rows[] = {
        {Nested(limit + 1), "objects nest deeper than 256 levels"},
        {Nested(10000), "arrays and objects nest deeper than 1024 levels"},
        {Nested(limit / 2 + 1, placesHalf), "/children/0: objects nest deeper than 256 levels"},
    };
    // Each level costs an object and an array in the file. At 257 levels that is 513 deep, below
    // the JSON limit of 1024, so the object limit answers; at 10000 the JSON limit is met first.
    // In the last row 129 levels plus the 128 of Half make 257.
    for (const Row& row : rows)
    {
        Write("TooDeep", row.Json);
        Result<const Template*> loaded = _library.Load("TooDeep");
        ASSERT_FALSE(loaded) << row.Message;
        EXPECT_NE(loaded.Error().find("TooDeep.json: "), std::string::npos) << loaded.Error();
        EXPECT_NE(loaded.Error().find(row.Message), std::string::npos) << loaded.Error();
    }
}

TEST_F(TemplateLibraryTest, AChainOfTemplatesEachPlacingTheNextStopsAtMaxDepth)
{
    // Loaded from the top, each template loads the next before it is done: deep enough to exhaust the stack.
    const int chain = 10000;
    // Each file places the next, and the last is an empty object that ends the chain. The doubled
    // braces in the format text stand for single ones.
    for (int i = 0; i < chain; ++i)
    {
        Write(fmt::format("Chain/{}", i),
              i + 1 < chain ? fmt::format(R"({{"children": [{{"template": "Chain/{}"}}]}})", i + 1) : "{}");
    }
    Result<const Template*> loaded = _library.Load("Chain/0");
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Error().find("templates load one another more than 256 deep"), std::string::npos)
        << loaded.Error().substr(0, 300);
    // The failure passes up through many loads, yet the message must stay on one line.
    EXPECT_EQ(std::count(loaded.Error().begin(), loaded.Error().end(), '\n'), 0);

    // Loaded from the bottom, every template is known when the next one places it: the depth is what stops them.
    _library.Clear();
    // Goes through the last 300 files from the end of the chain, Chain/9999, up to Chain/9700.
    for (int i = 299; i >= 0; --i)
    {
        Result<const Template*> built = _library.Load(fmt::format("Chain/{}", chain - 300 + i));
        // The template at i is 300 - i levels deep. With a limit of 256, i = 44 is the last that
        // loads; i = 43 would be 257 deep, and those after it fail because they place one that
        // failed.
        EXPECT_EQ(static_cast<bool>(built), i >= 300 - TemplateLibrary::MaxDepth) << i;
    }
}
} // namespace
