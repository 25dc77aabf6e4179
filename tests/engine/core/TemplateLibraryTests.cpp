#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldSet.h"
#include "engine/core/Resources.h"
#include "engine/core/TemplateLibrary.h"

#include <gtest/gtest.h>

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
    float Radius = 1.0f;
    static void Describe(FieldSet<Spot>& fields) { fields.Field("Radius", &Spot::Radius); }
};

struct Group : ComponentOf<Group>
{
    int Count = 0;
    Look Style = Look::Plain;
    WeakRef<Transform> Marker;
    std::vector<WeakRef<Spot>> Spots;
    const Template* Effect = nullptr;

    static void Describe(FieldSet<Group>& fields)
    {
        fields.Field("Count", &Group::Count);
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
        ComponentRegistry::Register<Spot>("Spot");
        ComponentRegistry::Register<Group>("Group");
        _root = fs::temp_directory_path() / ("pinroll-templates-" + std::to_string(::getpid()));
        fs::create_directories(_root / "Effects");
        Resources::SetRoot(_root);
        Write("Effects/Puff", R"({"name": "Puff"})");
        Write("Group", R"({
          "tag": "PinGroup",
          "components": [{"type": "Group", "Count": 2, "Style": "Shiny", "Marker": "Mark",
                          "Spots": ["Left", "Right"], "Effect": "Effects/Puff"}],
          "children": [
            {"name": "Left", "position": [-1, 0, 0], "components": [{"type": "Spot", "Radius": 0.5}]},
            {"name": "Right", "position": [1, 0, 0], "components": [{"type": "Spot"}]},
            {"name": "Mark", "active": false}
          ]})");
        Write("Chunk", R"({"children": [{"template": "Group", "name": "Pins", "position": [0, 0, 5]}]})");
    }
    ~TemplateLibraryTest() override { fs::remove_all(_root); }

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
    EXPECT_EQ(&group.Marker->GetGameObject(), &root.GetTransform().Find("Mark")->GetGameObject());
    EXPECT_FALSE(group.Marker->GetGameObject().ActiveSelf());
    ASSERT_NE(group.Effect, nullptr);
    EXPECT_EQ(group.Effect->Root().Name(), "Puff");
    EXPECT_EQ(_library.Load("Group.json").Value(), loaded.Value()) << "one template per path";
}

TEST_F(TemplateLibraryTest, PlacedTemplatesAndInstancesKeepTheirReferencesInside)
{
    Result<const Template*> chunk = _library.Load("Chunk");
    ASSERT_TRUE(chunk) << chunk.Error();
    Engine engine;
    engine.LoadScene([](Scene&) {});
    GameObject& copy = GameObject::Instantiate(*chunk.Value(), Vector3(0, 0, 10), IdentityRotation);
    const Transform* pins = copy.GetTransform().Find("Pins");
    ASSERT_NE(pins, nullptr);
    const Group& group = *pins->GetGameObject().GetComponent<Group>();
    EXPECT_EQ(&group.Spots[0]->GetGameObject(), &pins->Find("Left")->GetGameObject());
    EXPECT_EQ(group.Marker.Get(), pins->Find("Mark"));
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
    };
    for (const Row& row : rows)
    {
        Write("Bad", row.Json);
        _library.Clear();
        Result<const Template*> loaded = _library.Load("Bad");
        ASSERT_FALSE(loaded) << row.Json;
        EXPECT_NE(loaded.Error().find("Bad.json: "), std::string::npos) << loaded.Error();
        EXPECT_NE(loaded.Error().find(row.Message), std::string::npos) << loaded.Error();
    }
}
} // namespace
