/*
 * Checks how an Animator and the components it drives come out of JSON content: which faults stop
 * a load and with what message, and what the loaded data does in running frames. The first tests
 * read controllers straight through FieldSet<Animator>, on a bare Template, an AnimatorRig or a
 * scene built by hand. The rest write template files into a temporary folder, load them through a
 * TemplateLibrary and instantiate copies in an Engine. Expected positions and colours are linear
 * interpolation at the clip time reached, which is the sum of the frame lengths times the
 * animator's speed.
 */
#include "engine/animation/AnimatedColor.h"
#include "engine/animation/AnimationComponents.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/ui/Label.h"
#include "tests/engine/animation/AnimatorRig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The load error of an Animator with this controller, as content reads it; empty when it loads.
std::string ControllerError(const std::string& controller)
{
    // The animator sits on a template's root, so a controller can be read without an engine or a
    // scene.
    Template holder("Holder");
    Animator& animator = holder.Root().AddComponent<Animator>();
    const FieldContext context{"rig.json", &holder.Root(), nullptr};
    // The controller text is pasted in as the value of one Controller field, which is why the
    // paths in the messages begin with /Controller. Text that is not JSON at all throws from parse
    // and never becomes a returned error, so each row has to be well-formed JSON.
    auto error = FieldSet<Animator>::Of().Read(animator, nlohmann::json::parse(R"({"Controller": )" + controller + "}"),
                                               "", context);
    return error ? *error : "";
}

// Each row is compared with the whole message, which pins the file name, the path, the wording and
// the printed value together. Indexes in a path count from 0: the second state called A is
// reported at /States/1. Several rows rely on defaults: a clip without Length is measured against
// 1, and a parameter without Type is reported as a Float.
TEST(AnimatorContent, BadControllersStopTheLoadWithOneMessage)
{
    struct Row
    {
        const char* Controller;
        const char* Message;
    };
    // controller, the whole message
    const Row rows[] = {
        {R"({"States": []})", "rig.json: /Controller: expected at least one state in States"},
        {R"({"States": [{"Name": "A", "Clips": {}}]})",
         "rig.json: /Controller/States/0: unknown field \"Clips\"; expected one of Name, Speed, SpeedParameter, "
         "BlendIn, Clip, Transitions"},
        {R"({"States": [{"Name": "A"}, {"Name": "A"}]})", "rig.json: /Controller/States/1: a second state named \"A\""},
        {R"({"States": [{"Clip": {}}]})", "rig.json: /Controller/States/0: expected a Name"},
        {R"({"States": [{"Name": "A", "Clip": {"Length": 0}}]})",
         "rig.json: /Controller/States/0/Clip/Length: expected a positive length, found 0"},
        {R"({"States": [{"Name": "A", "Clip": {"Tracks": [{"Position": [[0, 1, 2]]}]}}]})",
         "rig.json: /Controller/States/0/Clip/Tracks/0/Position/0: expected a key of a time and 3 numbers, found "
         "[0,1,2]"},
        {R"({"States": [{"Name": "A", "Clip": {"Tracks": [{"Color": [[0, 1, 1, 1]]}]}}]})",
         "rig.json: /Controller/States/0/Clip/Tracks/0/Color/0: expected a key of a time and 4 numbers, found "
         "[0,1,1,1]"},
        {R"({"States": [{"Name": "A", "Clip": {"Tracks": [{"Scale": [[0.5, 1, 1, 1], [0.25, 1, 1, 1]]}]}}]})",
         "rig.json: /Controller/States/0/Clip/Tracks/0/Scale/1: expected a time after the previous key's 0.5, found "
         "0.25"},
        {R"({"States": [{"Name": "A", "Clip": {"Tracks": [{"Rotation": [[2, 0, 0, 0]]}]}}]})",
         "rig.json: /Controller/States/0/Clip/Tracks/0/Rotation/0: expected a time from 0 to the length 1, found 2"},
        {R"({"States": [{"Name": "A", "Clip": {"Events": [{"Time": 1.5, "FunctionName": "F"}]}}]})",
         "rig.json: /Controller/States/0/Clip/Events/0/Time: expected a time from 0 to the length 1, found 1.5"},
        {R"({"States": [{"Name": "A", "Clip": {"Events": [{"Time": 0.5}]}}]})",
         "rig.json: /Controller/States/0/Clip/Events/0: expected a FunctionName"},
        {R"({"States": [{"Name": "A", "Transitions": [{"To": "B", "HasExitTime": true}]}]})",
         "rig.json: /Controller/States/0/Transitions/0/To: \"B\" names no state"},
        {R"({"States": [{"Name": "A", "Transitions": [{"To": "A"}]}]})",
         "rig.json: /Controller/States/0/Transitions/0: expected Conditions or HasExitTime"},
        {R"({"States": [{"Name": "A", "Transitions": [{"To": "A", "Conditions": [{"Parameter": "go"}]}]}]})",
         "rig.json: /Controller/States/0/Transitions/0/Conditions/0/Parameter: \"go\" names no parameter"},
        {R"({"Parameters": [{"Name": "bounce", "Type": "Bool"}],
             "States": [{"Name": "A", "Transitions": [{"To": "A", "Conditions": [{"Parameter": "bounce",
                                                                                 "Mode": "Greater"}]}]}]})",
         "rig.json: /Controller/States/0/Transitions/0/Conditions/0/Mode: this mode does not apply to the Bool "
         "parameter \"bounce\""},
        {R"({"Parameters": [{"Name": "scroll", "Type": "Trigger"}],
             "States": [{"Name": "A", "Transitions": [{"To": "A", "Conditions": [{"Parameter": "scroll",
                                                                                 "Mode": "IfNot"}]}]}]})",
         "rig.json: /Controller/States/0/Transitions/0/Conditions/0/Mode: this mode does not apply to the Trigger "
         "parameter \"scroll\""},
        {R"({"Parameters": [{"Name": "rotate"}], "States": [{"Name": "A", "Transitions": [{"To": "A",
             "Conditions": [{"Parameter": "rotate"}]}]}]})",
         "rig.json: /Controller/States/0/Transitions/0/Conditions/0/Mode: this mode does not apply to the Float "
         "parameter \"rotate\""},
        {R"({"Parameters": [{"Name": "bounce", "Type": "Bool"}],
             "States": [{"Name": "A", "SpeedParameter": "bounce"}]})",
         "rig.json: /Controller/States/0/SpeedParameter: \"bounce\" names no Float parameter"},
        {R"({"Parameters": [{"Name": "p"}, {"Name": "p", "Type": "Bool"}], "States": [{"Name": "A"}]})",
         "rig.json: /Controller/Parameters/1: a second parameter named \"p\""},
        {R"({"Parameters": [{"Name": "p", "Type": "Int"}], "States": [{"Name": "A"}]})",
         "rig.json: /Controller/Parameters/0/Type: expected one of \"Bool\", \"Float\", \"Trigger\", found \"Int\""},
        {R"({"DefaultState": "B", "States": [{"Name": "A"}]})",
         "rig.json: /Controller/DefaultState: \"B\" names no state"},
        {R"({"States": [{"Name": "A", "Speed": -1}]})",
         "rig.json: /Controller/States/0: expected a Speed and a BlendIn of 0 or more"},
        {R"({"States": {"Name": "A"}})", "rig.json: /Controller/States: expected an array of objects, found "
                                         "{\"Name\":\"A\"}"},
    };
    // Every row gets its own holder and animator inside ControllerError, so nothing a failed read
    // left behind can reach the next row.
    for (const Row& row : rows)
    {
        EXPECT_EQ(ControllerError(row.Controller), row.Message) << row.Controller;
    }
    // This controller must load: DefaultState may name a state other than the first. It also
    // covers the helper's success path, which returns an empty string.
    EXPECT_EQ(ControllerError(R"({"DefaultState": "B", "States": [{"Name": "A"}, {"Name": "B"}]})"), "");
}

// The events are written with 0.5 ahead of the two at 0.1, to show that playing follows Time and
// not the place in the array.
TEST(AnimatorContent, EventsOfAClipPlayInTimeOrder)
{
    AnimatorRig rig(R"({"States": [{"Name": "A", "Clip": {"Events": [
        {"Time": 0.5, "FunctionName": "F", "StringParameter": "late"},
        {"Time": 0.1, "FunctionName": "F", "StringParameter": "first"},
        {"Time": 0.1, "FunctionName": "F", "StringParameter": "second"}]}}]})");
    // The first frame ends at 0.25 s, past both events at 0.1; the second ends at 0.55 s, past the
    // one at 0.5. Hence two groups with one separator.
    rig.Run(1, 0.25);
    rig.Run(1, 0.3);
    EXPECT_EQ(rig.Spy().Sequence(), "first second | late") << "same-time events keep their written order";
}

TEST(AnimatorContent, TracksOutsideTheSubtreeAreReportedAndSkipped)
{
    // Capturing starts before the rig is built, so an error is caught whether it is logged while
    // the content is read or in a later frame.
    LogCapture log;
    // The two unusable tracks come before the good one, so the Arm moves only if they are skipped
    // singly and do not end the handling of the clip.
    AnimatorRig rig(R"({"States": [{"Name": "Move", "Clip": {"Tracks": [
        {"Path": "Leg", "Position": [[0, 0, 0, 0], [1, 1, 0, 0]]},
        {"Path": "", "Color": [[0, 0, 0, 0, 0]]},
        {"Path": "Arm", "Position": [[0, 0, 0, 0], [1, 4, 0, 0]]}]}}]})");
    // Two frames reach 0.5 s, halfway from x 0 to x 4, hence 2.
    rig.Run(2, 0.25);
    EXPECT_NEAR(rig.Arm().LocalPosition().x, 2.0f, 1e-4f);
    // The whole list is compared after two frames, so a report repeated in each frame would fail
    // here. The empty path stands for the animator's own object, which is why the second message
    // names Rig.
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{
                  "Animator on \"Rig\": the state \"Move\" animates \"Leg\", which is not in its subtree",
                  "Animator on \"Rig\": the state \"Move\" animates the colour of \"Rig\", which has none"}));
}

// A component of a kind the animation layer does not know, with a colour.
struct Badge : ComponentOf<Badge>
{
    Vector4 Tint{1.0f};
};

TEST(AnimatorContent, ColoursOfLabelsAndRegisteredKindsAnimate)
{
    // Registration takes the pointer to the colour member, and comes before the animator exists so
    // that the Badge track has a colour to drive. Label needs no such call in this test.
    AnimatedColor::Register(&Badge::Tint);
    Engine engine;
    engine.LoadScene(
        [](Scene& scene)
        {
            GameObject& root = scene.CreateObject("Root");
            scene.CreateObject("Tile", &root.GetTransform()).AddComponent<Label>();
            scene.CreateObject("Badge", &root.GetTransform()).AddComponent<Badge>();
            const FieldContext context{"tile.json", &root, nullptr};
            const auto fields = nlohmann::json::parse(R"({"Controller": {"States": [{"Name": "Fade", "Clip": {
                "Tracks": [{"Path": "Tile", "Color": [[0, 1, 1, 1, 1], [1, 1, 0, 1, 1]]},
                           {"Path": "Badge", "Color": [[0, 1, 1, 1, 1], [1, 1, 1, 1, 0]]}]}}]}})");
            // The read returns an error or nothing, so false means success. A fatal assertion
            // leaves only this lambda; the test body after LoadScene would still run.
            ASSERT_FALSE(FieldSet<Animator>::Of().Read(root.AddComponent<Animator>(), fields, "", context));
        });
    // Three frames reach 0.75 s. The label's green and the badge's w both run from 1 to 0 over one
    // second, so each stands at 0.25.
    engine.RunFrames(3, 0.25);
    EXPECT_FLOAT_EQ(engine.ActiveScene().FindFirst<Label>()->Color.y, 0.25f);
    EXPECT_FLOAT_EQ(engine.ActiveScene().FindFirst<Badge>()->Tint.w, 0.25f);
}

// Gives each test an empty content folder and a fresh library. The constructor registers the
// animation components, so that a template's "type" can name them, and points Resources at the
// folder; a test then calls Write before it loads the template of the same name.
class AnimationTemplateTest : public ::testing::Test
{
protected:
    AnimationTemplateTest()
    {
        AnimationComponents::Register();
        // The process id keeps test processes that run side by side out of each other's folders.
        // Tests of one process share the path in turn, which works because the destructor removes
        // it.
        _root = fs::temp_directory_path() / ("pinroll-animation-" + std::to_string(::getpid()));
        fs::create_directories(_root);
        Resources::SetRoot(_root);
    }
    ~AnimationTemplateTest() override { fs::remove_all(_root); }

    // The stream is a temporary, so it is flushed and closed when the statement ends, and the file
    // is complete before a following Load reads it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(_root / (path + ".json")) << text; }

    fs::path _root;
    TemplateLibrary _library;
};

// Two copies run at different speeds, so any state shared between them, or with the template,
// would show up as a wrong position, event or particle count.
TEST_F(AnimationTemplateTest, CopiesOfATemplateAnimateTheirOwnObjects)
{
    Write("Meter", R"({
      "components": [{"type": "Animator", "Speed": 2, "Controller": {"States": [{"Name": "Swing", "Clip": {
        "Length": 1, "Loop": true,
        "Tracks": [{"Path": "Pointer", "Position": [[0, -3, 0, 0], [0.5, 3, 0, 0], [1, -3, 0, 0]]}],
        "Events": [{"Time": 0.5, "FunctionName": "AnimationEventReceived", "StringParameter": "5x"}]}}]}}],
      "children": [
        {"name": "Pointer", "components": [{"type": "ParticleSystem", "RateOverTime": 20, "StartLifetime": 10,
                                            "MaxParticles": 64, "Direction": [0, 0, 1], "SpreadAngle": 15}]}]})");
    Result<const Template*> meter = _library.Load("Meter");
    ASSERT_TRUE(meter) << meter.Error();

    Engine engine;
    // The scene is empty but has to be loaded first, since the copies are instantiated into the
    // active scene.
    engine.LoadScene([](Scene&) {});
    GameObject& left = GameObject::Instantiate(*meter.Value(), Vector3(-10, 0, 0), IdentityRotation);
    GameObject& right = GameObject::Instantiate(*meter.Value(), Vector3(10, 0, 0), IdentityRotation);
    EventSpy& leftSpy = left.AddComponent<EventSpy>();
    EventSpy& rightSpy = right.AddComponent<EventSpy>();
    // The left copy keeps the template's Speed of 2. After two frames of 1/8 s it is at 0.5 s of
    // its clip and the right one at 0.25 s, halfway between x -3 and x 3.
    right.GetComponent<Animator>()->Speed = 1.0f;
    engine.RunFrames(2, 0.125);

    EXPECT_NEAR(left.GetTransform().Find("Pointer")->LocalPosition().x, 3.0f, 1e-4f) << "0.5 s into the clip";
    EXPECT_NEAR(right.GetTransform().Find("Pointer")->LocalPosition().x, 0.0f, 1e-4f) << "0.25 s into the clip";
    // Playing the copies must leave the template's own Pointer where it was.
    EXPECT_FLOAT_EQ(meter.Value()->Root().GetTransform().Find("Pointer")->LocalPosition().x, 0.0f);
    EXPECT_EQ(left.GetComponent<Animator>()->Controller(), right.GetComponent<Animator>()->Controller())
        << "copies share one controller";
    // This frame takes the left clip from 0.5 to 0.75 s and so past its event, while the right
    // clip only reaches 0.375 s.
    engine.RunFrames(1, 0.125);
    EXPECT_EQ(leftSpy.Sequence(), "5x");
    EXPECT_EQ(leftSpy.Events[0].Event->FunctionName, "AnimationEventReceived");
    EXPECT_EQ(rightSpy.Sequence(), "");

    const ParticleSystem& sparks = *left.GetTransform().Find("Pointer")->GetGameObject().GetComponent<ParticleSystem>();
    // 20 times 0.375 is 7.5, and only whole particles count. The animator's Speed of 2 has no
    // effect on the emission. With a lifetime of 10 s and room for 64, none has expired or been
    // refused.
    EXPECT_EQ(sparks.ParticleCount(), 7) << "20 per second for 3/8 s";
    EXPECT_EQ(meter.Value()->Root().GetComponentInChildren<ParticleSystem>(true)->ParticleCount(), 0);
}

TEST_F(AnimationTemplateTest, ACopyOfARunningAnimatorAnimatesItsOwnObjects)
{
    Write("Pointer", R"({
      "components": [{"type": "Animator", "Controller": {"States": [{"Name": "Swing", "Clip": {
        "Length": 1, "Loop": true, "Tracks": [{"Path": "Pointer", "Position": [[0, 0, 0, 0], [1, 8, 0, 0]]}]}}]}}],
      "children": [{"name": "Pointer"}]})");
    Result<const Template*> pointer = _library.Load("Pointer");
    ASSERT_TRUE(pointer) << pointer.Error();

    Engine engine;
    engine.LoadScene([](Scene&) {});
    GameObject& original = GameObject::Instantiate(*pointer.Value(), Vector3(0.0f), IdentityRotation);
    // The original is cloned in mid-clip, at 0.25 s with its pointer at x 2.
    engine.RunFrames(2, 0.125);
    GameObject& copy = engine.ActiveScene().Clone(original, nullptr);
    Transform& originalPointer = *original.GetTransform().Find("Pointer");
    Transform& copyPointer = *copy.GetTransform().Find("Pointer");
    // Different speeds separate the two clocks: the original goes on to 0.5 s and x 4, the copy to
    // 0.25 + 0.125 = 0.375 s and x 3. At equal speeds both pointers would read 4 and a mix-up
    // would go unseen.
    copy.GetComponent<Animator>()->Speed = 0.5f;
    engine.RunFrames(2, 0.125);
    EXPECT_NEAR(originalPointer.LocalPosition().x, 4.0f, 1e-4f) << "half a second on its own clock";
    EXPECT_NEAR(copyPointer.LocalPosition().x, 3.0f, 1e-4f) << "the copy goes on from the original's quarter second";
}

// The fault lies in the second component of a child, so the path has to carry the indexes of both
// the child and the component ahead of the controller's own part.
TEST_F(AnimationTemplateTest, BadAnimationContentNamesTheComponentsPlace)
{
    Write("Broken", R"({"children": [{"name": "Tile", "components": [
      {"type": "ParticleSystem", "RateOverTime": 5},
      {"type": "Animator", "Controller": {"States": [{"Name": "A", "Clip": {"Loop": 1}}]}}]}]})");
    Result<const Template*> broken = _library.Load("Broken");
    ASSERT_FALSE(broken);
    // Only this part of the message is searched for, which leaves whatever stands before the path
    // unpinned.
    EXPECT_NE(broken.Error().find("/children/0/components/1/Controller/States/0/Clip/Loop: expected true or false"),
              std::string::npos)
        << broken.Error();
}
} // namespace
