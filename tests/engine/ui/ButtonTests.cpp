/*
 * Checks button clicks that are wired by JSON fields instead of code. Fields are first read into
 * the button of a template, where a bad call yields an error text; the template is then
 * instantiated, and clicking the copy's button runs the calls. Recorder components write each call
 * to one shared log, which the tests compare with the expected order and object names. Wiring has
 * to be read before a copy is made, because tests click copies while the reading changes the
 * template.
 */
#include "tests/engine/ui/UiTestScene.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Template.h"
#include "engine/ui/UiComponents.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;

// A button's clicks wired in content: the calls it names run on the components of the objects they target.
namespace
{
// Records each call as "<method>:<object>".
struct Recorder : ComponentOf<Recorder>
{
    // A function-local static, created on first use and shared by all recorders. It outlives each
    // test, so the fixture has to clear it.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    // The name is read when the call runs, so renaming an object after it was copied shows up in
    // the log.
    void Ping() { Log().push_back("Ping:" + GetGameObject().Name()); }
    void Pong() { Log().push_back("Pong:" + GetGameObject().Name()); }

    // Makes the methods reachable by name: the "method" text of a call has to match one of these.
    static void Describe(FieldSet<Recorder>& fields)
    {
        fields.Method("Ping", &Recorder::Ping);
        fields.Method("Pong", &Recorder::Pong);
    }
};

// A kind with fields and no methods.
struct Plain : ComponentOf<Plain>
{
    int Value = 0;
    static void Describe(FieldSet<Plain>& fields) { fields.Field("Value", &Plain::Value); }
};

// A template "Panel" with a button and two objects that carry a Recorder ("Left", "Right") and one that does not
// ("Empty").
class ButtonWiringTest : public UiTestScene
{
protected:
    // Component kinds are registered before any fields are read, since calls refer to them by
    // name. The order of creation matters too: Left, Right and Empty take child places 0 to 2,
    // which puts the button at 3, as in the path used by Author.
    ButtonWiringTest() : _panel("Panel")
    {
        UiComponents::Register();
        ComponentRegistry::Register<Recorder>("Recorder");
        ComponentRegistry::Register<Plain>("Plain");
        Recorder::Log().clear();
        GameObject& root = _panel.Root();
        for (const char* name : {"Left", "Right"})
        {
            root.GetScene().CreateObject(name, &root.GetTransform()).AddComponent<Recorder>();
        }
        root.GetScene().CreateObject("Empty", &root.GetTransform()).AddComponent<Plain>();
        // Points at the button inside the template, not at one in the running scene.
        _button = &root.GetScene().CreateObject("Button", &root.GetTransform()).AddComponent<Button>();
    }
    ~ButtonWiringTest() override { Recorder::Log().clear(); }

    // Reads the template button's fields as a template file would give them.
    std::optional<std::string> Author(const nlohmann::json& fields)
    {
        // The file name leads every error text, and the root is that of the template whose objects
        // the targets name.
        const FieldContext context{"UI/Panel.json", &_panel.Root(), nullptr};
        // Gives no value when the fields were accepted, otherwise the error message.
        return ComponentRegistry::Find("Button")->Read(*_button, fields, "/children/3/components/0", context);
    }
    // Builds a JSON object, as each inner pair starts with a text. A braced list of such calls
    // becomes an array, because its elements are objects and not pairs.
    static nlohmann::json Call(const char* target, const char* component, const char* method)
    {
        return {{"target", target}, {"component", component}, {"method", method}};
    }
    // A copy of the panel in the running scene, and its button.
    Button& Copy()
    {
        GameObject& copy = GameObject::Instantiate(_panel, Vector3(0.0f), IdentityRotation);
        // Relies on the copy having a child named "Button" with a Button component; neither lookup
        // is checked for null.
        return *copy.GetTransform().Find("Button")->GetGameObject().GetComponent<Button>();
    }

    Template _panel;
    Button* _button = nullptr;
};

TEST_F(ButtonWiringTest, AClickRunsTheAuthoredCallsInOrderAndThenTheListenersOfCode)
{
    // The calls switch between objects and methods, so the log can only match if the authored
    // order is kept and nothing is grouped by target.
    ASSERT_EQ(Author({{"OnClick",
                       {Call("Right", "Recorder", "Pong"), Call("Left", "Recorder", "Ping"),
                        Call("Right", "Recorder", "Ping")}}}),
              std::nullopt);
    Button& button = Copy();
    button.OnClick.AddListener([] { Recorder::Log().push_back("listener"); });

    EXPECT_TRUE(button.Click());
    EXPECT_THAT(Recorder::Log(), ElementsAre("Pong:Right", "Ping:Left", "Ping:Right", "listener"));

    // Emptied so that the check below sees only what the second click does.
    Recorder::Log().clear();
    button.Interactable = false;
    EXPECT_FALSE(button.Click());
    EXPECT_TRUE(Recorder::Log().empty()) << "a button that cannot be clicked calls nothing";
}

TEST_F(ButtonWiringTest, ACopiedButtonCallsTheObjectsOfItsOwnCopy)
{
    // The first call is valid and the second is not, hence index 1 in the message. A component
    // without methods gets its own wording, as there are no names to suggest.
    ASSERT_EQ(Author({{"OnClick", {Call("Left", "Recorder", "Ping"), Call("", "Button", "Nothing")}}}),
              "UI/Panel.json: /children/3/components/0/OnClick/1/method: unknown method \"Nothing\": Button has no "
              "methods to call");
    // This reading replaces the failed one: later each click logs exactly one call.
    ASSERT_EQ(Author({{"OnClick", {Call("Left", "Recorder", "Ping")}}}), std::nullopt);
    Button& first = Copy();
    Button& second = Copy();
    // Both copies start with an object called "Left", so without new names the log could not tell
    // them apart.
    first.GetTransform().Parent()->Find("Left")->GetGameObject().SetName("FirstLeft");
    second.GetTransform().Parent()->Find("Left")->GetGameObject().SetName("SecondLeft");

    // The second copy is clicked first, so the log order also shows which button caused which
    // entry.
    EXPECT_TRUE(second.Click());
    EXPECT_TRUE(first.Click());
    EXPECT_THAT(Recorder::Log(), ElementsAre("Ping:SecondLeft", "Ping:FirstLeft"))
        << "neither the template's objects nor the other copy's";
}

TEST_F(ButtonWiringTest, ACallWhoseTargetOrComponentIsGoneIsSkipped)
{
    ASSERT_EQ(Author({{"OnClick",
                       {Call("Left", "Recorder", "Ping"), Call("Right", "Recorder", "Ping"),
                        Call("Left", "Recorder", "Pong")}}}),
              std::nullopt);
    Button& button = Copy();
    Transform& panel = *button.GetTransform().Parent();
    // Covers both ways a call can lose its goal: Right goes as a whole object, while Left stays
    // and loses only its Recorder. All three authored calls are hit by one or the other.
    GameObject::Destroy(panel.Find("Right")->GetGameObject());
    GameObject::Destroy(*panel.Find("Left")->GetGameObject().GetComponent<Recorder>());
    GetEngine().Frame(1.0 / 60.0);

    int listened = 0;
    button.OnClick.AddListener([&listened] { ++listened; });
    // The click still counts as done although none of its authored calls could run.
    EXPECT_TRUE(button.Click());
    EXPECT_TRUE(Recorder::Log().empty());
    EXPECT_EQ(listened, 1) << "the listeners of code still run";
}

TEST_F(ButtonWiringTest, AMiswiredCallStopsTheLoadWithOneMessage)
{
    struct Row
    {
        nlohmann::json Fields;
        std::string Message;
    };
    // Joins the file name and path that Author passes in with the field name. Rows then add the
    // index of the call and, where one member is at fault, its name.
    const std::string place = "UI/Panel.json: /children/3/components/0/OnClick";
    // authored fields, the whole message
    const Row rows[] = {
        {{{"OnClick", {Call("Left", "Recorder", "Pang")}}},
         place + "/0/method: unknown method \"Pang\" of Recorder; expected one of Ping, Pong"},
        {{{"OnClick", {Call("Left", "Recorder", "Ping"), Call("Left", "Recoder", "Ping")}}},
         place + "/1/component: unknown component \"Recoder\"; expected one of " + ComponentRegistry::Names()},
        {{{"OnClick", {Call("Empty", "Recorder", "Ping")}}},
         place + "/0/target: the object \"Empty\" has no Recorder component"},
        {{{"OnClick", {Call("Nowhere", "Recorder", "Ping")}}},
         place + "/0/target: \"Nowhere\" names no object of this template"},
        {{{"OnClick", {{{"target", "Left"}, {"method", "Ping"}}}}},
         place + "/0: no \"component\"; expected a call object with the texts \"target\", \"component\" and "
                 "\"method\""},
        {{{"OnClick", {{{"target", "Left"}, {"component", "Recorder"}, {"method", "Ping"}, {"when", 1}}}}},
         place + "/0: unknown member \"when\"; expected a call object with the texts \"target\", \"component\" and "
                 "\"method\""},
        {{{"OnClick", {{{"target", nullptr}, {"component", "Recorder"}, {"method", "Ping"}}}}},
         place + "/0/target: expected a text, found null"},
        {{{"OnClick", "Ping"}}, place + ": expected an array of calls, found \"Ping\""},
    };
    for (const Row& row : rows)
    {
        // An optional without a value never equals a text, so a row whose fields were accepted
        // fails here. The dumped JSON tells which row it was, and the remaining rows still run.
        EXPECT_EQ(Author(row.Fields), row.Message) << row.Fields.dump();
    }
}
} // namespace
