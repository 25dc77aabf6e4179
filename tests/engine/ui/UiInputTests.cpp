#include "tests/engine/ui/UiTestScene.h"

#include "engine/core/Input.h"
#include "engine/ui/InputGroup.h"
#include "engine/ui/UiPointerSource.h"
#include "tests/support/AllocationCount.h"

#include <fmt/format.h>

#include <functional>

namespace
{
class UiInputTest : public UiTestScene
{
};

const Vector2 Centre{540.0f, 960.0f};

TEST_F(UiInputTest, TheTopmostScreenTakesThePress)
{
    GameObject& first = AddScreen("First");
    AddButton(first, "InFirst", Centre);
    GameObject& second = AddScreen("Second");
    AddButton(second, "InSecond", Centre);

    // sort orders of the two screens; the button that the press clicks (equal orders: the later screen is on top)
    const struct
    {
        int First;
        int Second;
        const char* Clicked;
    } cases[] = {{0, 1, "InSecond"}, {1, 0, "InFirst"}, {2, 2, "InSecond"}, {-3, -7, "InFirst"}};
    for (const auto& c : cases)
    {
        first.GetComponent<Canvas>()->SortOrder = c.First;
        second.GetComponent<Canvas>()->SortOrder = c.Second;
        Clicks.clear();
        Tap(Centre);
        EXPECT_EQ(Clicks, std::vector<std::string>{c.Clicked}) << c.First << " under " << c.Second;
    }

    // A hidden screen takes nothing; within a screen the object drawn last is on top.
    second.SetActive(false);
    AddButton(first, "Front", Centre);
    Clicks.clear();
    Tap(Centre);
    EXPECT_EQ(Clicks, std::vector<std::string>{"Front"});
}

TEST_F(UiInputTest, ThePressGoesToTheWidgetDrawnLastWhereverItSitsInTheTrees)
{
    GameObject& outer = AddScreen("Outer");
    Button& back = AddButton(outer, "Back", Centre);
    // A child is drawn after its parent; a screen nested in another is drawn after it (equal orders).
    Button& child = AddButton(back.GetGameObject(), "Child", Vector2(100.0f, 50.0f));
    GameObject& nested = ActiveScene().CreateObject("Nested", &outer.GetTransform());
    nested.AddComponent<Canvas>();
    Button& inNested = AddButton(nested, "InNested", Centre);
    // Beside the pointer, under nothing: never a candidate.
    AddButton(outer, "Aside", Vector2(100.0f, 100.0f));

    const auto tapped = [this]
    {
        Clicks.clear();
        Tap(Centre);
        return Clicks.empty() ? std::string("nothing") : Clicks.front();
    };
    EXPECT_EQ(tapped(), "InNested");
    // A nested screen ordered below its parent's screen is drawn first.
    nested.GetComponent<Canvas>()->SortOrder = -1;
    EXPECT_EQ(tapped(), "Child");
    inNested.GetGameObject().SetActive(false);
    nested.GetComponent<Canvas>()->SortOrder = 0;
    EXPECT_EQ(tapped(), "Child");
    // A widget's object marked for destruction, and a button marked on its own, take nothing from that moment.
    GameObject::Destroy(child.GetGameObject());
    EXPECT_EQ(tapped(), "Back");
    GameObject::Destroy(back);
    EXPECT_EQ(tapped(), "nothing");
    GetEngine().Frame(1.0 / 60.0);
    EXPECT_EQ(tapped(), "nothing");
    // A button made after the others and outside every screen is not drawn, so it takes nothing.
    AddButton(ActiveScene().CreateObject("Loose"), "Loose", Centre);
    EXPECT_EQ(tapped(), "nothing");
    inNested.GetGameObject().SetActive(true);
    EXPECT_EQ(tapped(), "InNested");
}

TEST_F(UiInputTest, InputGroupsDisableTheWidgetsBelowThemWhichStillCoverWhatIsBeneath)
{
    AddButton(AddScreen("Lower", 0), "Beneath", Centre);
    GameObject& upper = AddScreen("Upper", 1);
    GameObject& panel = ActiveScene().CreateObject("Panel", &upper.GetTransform());
    InputGroup& outer = panel.AddComponent<InputGroup>();
    Button& button = AddButton(panel, "Covered", Centre);
    InputGroup& inner = button.GetGameObject().AddComponent<InputGroup>();

    // outer group, inner group, the button's own flag; what a press on the button clicks
    const struct
    {
        bool Outer;
        bool Inner;
        bool Own;
        bool Clicks;
    } cases[] = {
        {true, true, true, true}, {false, true, true, false}, {true, false, true, false}, {true, true, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Outer << c.Inner << c.Own);
        outer.Interactable = c.Outer;
        inner.Interactable = c.Inner;
        button.Interactable = c.Own;
        Clicks.clear();
        Down(Centre);
        EXPECT_TRUE(UiInput::PointerTaken());
        Up(Centre);
        EXPECT_EQ(Clicks, c.Clicks ? std::vector<std::string>{"Covered"} : std::vector<std::string>{});
        EXPECT_EQ(button.IsInteractable(), c.Clicks);
        EXPECT_EQ(button.Click(), c.Clicks) << "a click from code obeys the same groups";
    }
}

TEST_F(UiInputTest, APressAndAReleaseClickOnlyWhenBothAreOnTheSameUsableButton)
{
    GameObject& screen = AddScreen("Menu");
    Button& a = AddButton(screen, "A", {300.0f, 500.0f});
    AddButton(screen, "B", {700.0f, 500.0f});
    const Vector2 onA{300.0f, 500.0f};
    const Vector2 onB{700.0f, 500.0f};
    const Vector2 off{540.0f, 1500.0f};

    // press point; points the held pointer passes; what happens before the release; release point (a press and
    // release in one frame when there is no path and nothing happens); the buttons clicked
    const struct
    {
        const char* Name;
        Vector2 Press;
        std::vector<Vector2> Path;
        std::function<void()> Meanwhile;
        Vector2 Release;
        std::vector<std::string> Clicked;
    } cases[] = {
        {"in one frame", onA, {}, {}, onA, {"A"}},
        {"held on A", onA, {onA, onA}, {}, onA, {"A"}},
        {"wandering off and back", onA, {onB, off, onA}, {}, onA, {"A"}},
        {"released on B", onA, {onA}, {}, onB, {}},
        {"pressed on B, released on A", onB, {onA}, {}, onA, {}},
        {"released beside every button", onA, {}, {}, off, {}},
        {"pressed beside every button", off, {onA}, {}, onA, {}},
        {"screen hidden meanwhile", onA, {}, [&] { screen.SetActive(false); }, onA, {}},
        {"made unusable meanwhile", onA, {}, [&] { a.Interactable = false; }, onA, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Clicks.clear();
        if (c.Path.empty() && !c.Meanwhile && c.Press == c.Release)
        {
            Tap(c.Press);
        }
        else
        {
            Down(c.Press);
            for (const Vector2& point : c.Path)
            {
                Held(point);
            }
            if (c.Meanwhile)
            {
                c.Meanwhile();
            }
            Up(c.Release);
        }
        Idle();
        EXPECT_EQ(Clicks, c.Clicked);
        EXPECT_EQ(UiInput::PressedButton(), nullptr);
        screen.SetActive(true);
        a.Interactable = true;
    }

    // One frame may end a press and begin the next; a press whose release went unseen clicks nothing later.
    Clicks.clear();
    Down(onA);
    Frame(true, true, true, onB);
    EXPECT_TRUE(Clicks.empty());
    Up(onB);
    EXPECT_EQ(Clicks, std::vector<std::string>{"B"});
    Down(onA);
    Idle(onA);
    Up(onA);
    EXPECT_EQ(Clicks, std::vector<std::string>{"B"});
}

TEST_F(UiInputTest, ReleasingAfterThePressedButtonWasDestroyedClicksNothing)
{
    Button& button = AddButton(AddScreen("Menu"), "Doomed", Centre);
    Down(Centre);
    EXPECT_EQ(UiInput::PressedButton(), &button);
    EXPECT_TRUE(button.IsPressed());
    GameObject::Destroy(button.GetGameObject());
    GetEngine().Frame(1.0 / 60.0);
    Up(Centre);
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(UiInputTest, ASliderFollowsThePointersXFromItsPressToItsRelease)
{
    GameObject& screen = AddScreen("Debug");
    // 800 pixels wide, from x 140 to x 940, at height 400.
    Slider& slider =
        AddRect(screen, "Sensitivity", {540.0f, 400.0f}, {800.0f, 60.0f}).GetGameObject().AddComponent<Slider>();
    slider.MaxValue = 10.0f;
    std::vector<float> changes;
    slider.OnValueChanged.AddListener([&](float value) { changes.push_back(value); });

    Down({340.0f, 400.0f});
    EXPECT_EQ(UiInput::DraggedSlider(), &slider);
    EXPECT_TRUE(UiInput::PointerTaken());
    Held({340.0f, 900.0f});
    Held({740.0f, 1200.0f});
    Held({1000.0f, 400.0f});
    Held({0.0f, 400.0f});
    Up({540.0f, 50.0f});
    Idle({900.0f, 400.0f});
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 7.5f, 10.0f, 0.0f, 5.0f}));
    EXPECT_FLOAT_EQ(slider.Value(), 5.0f);
    EXPECT_EQ(UiInput::DraggedSlider(), nullptr);

    // A drag that began beside the slider, and one on a slider that cannot be used, leave it alone.
    Down({540.0f, 1500.0f});
    Held({340.0f, 400.0f});
    Up({340.0f, 400.0f});
    slider.Interactable = false;
    Down({340.0f, 400.0f});
    Held({740.0f, 400.0f});
    Up({740.0f, 400.0f});
    EXPECT_EQ(changes.size(), 5u);
}

TEST_F(UiInputTest, ThePointerIsTakenForTheWholePressThatBeganOnAWidget)
{
    AddButton(AddScreen("Menu"), "Play", Centre);
    const Vector2 off{100.0f, 100.0f};

    // one frame of pointer state: went down, held, went up, position; whether the UI has the pointer after it
    const struct
    {
        bool Down;
        bool Held;
        bool Up;
        Vector2 Position;
        bool Taken;
    } frames[] = {
        {false, false, false, Centre, false}, {true, true, false, Centre, true},   {false, true, false, off, true},
        {false, false, true, off, true},      {false, false, false, off, false},   {true, true, false, off, false},
        {false, true, false, Centre, false},  {false, false, true, Centre, false}, {true, false, true, Centre, true},
        {false, false, false, Centre, false},
    };
    int index = 0;
    for (const auto& f : frames)
    {
        Frame(f.Down, f.Held, f.Up, f.Position);
        EXPECT_EQ(UiInput::PointerTaken(), f.Taken) << "frame " << index++;
    }
    EXPECT_EQ(Clicks, std::vector<std::string>{"Play"});
}

struct ScriptedPointer : PointerSource
{
    std::vector<PointerState> Frames;
    std::size_t Next = 0;
    PointerState Poll() override { return Next < Frames.size() ? Frames[Next++] : PointerState{}; }
};

struct UpdateLog : ComponentOf<UpdateLog>
{
    std::vector<std::string>* Lines = nullptr;
    void Update() override { Lines->push_back(fmt::format("update, taken {}", UiInput::PointerTaken())); }
};

TEST_F(UiInputTest, ThePointerSourceRunsTheUiBeforeTheFramesUpdates)
{
    std::vector<std::string> lines;
    Button& button = AddButton(AddScreen("Menu"), "Play", Centre);
    button.OnClick.AddListener([&] { lines.push_back(fmt::format("click, went up {}", Input::GetPointerUp())); });
    ActiveScene().CreateObject("Log").AddComponent<UpdateLog>().Lines = &lines;
    ScriptedPointer pointer;
    pointer.Frames = {{true, false, true, Centre}, {false, false, false, Centre}};
    UiPointerSource source(GetEngine(), &pointer);
    GetEngine().SetPointerSource(&source);

    GetEngine().RunFrames(2, 1.0 / 60.0);
    EXPECT_EQ(lines, (std::vector<std::string>{"click, went up true", "update, taken true", "update, taken false"}));
    EXPECT_FALSE(Input::GetPointerUp());
    GetEngine().SetPointerSource(nullptr);
}

TEST_F(UiInputTest, PressesDragsAndClicksAllocateNothingOnceWarm)
{
    GameObject& lower = AddScreen("Lower", 0);
    GameObject& upper = AddScreen("Upper", 5);
    for (int i = 0; i < 8; ++i)
    {
        AddRect(lower, fmt::format("Decor{}", i), {100.0f * float(i), 300.0f}, {90.0f, 90.0f});
        AddRect(upper, fmt::format("Item{}", i), {100.0f * float(i), 1500.0f}, {90.0f, 90.0f});
    }
    int clicks = 0;
    Button& button = AddRect(upper, "Play", Centre, {300.0f, 120.0f}).GetGameObject().AddComponent<Button>();
    button.OnClick.AddListener([&] { ++clicks; });
    Slider& slider = AddRect(lower, "Volume", {540.0f, 400.0f}, {800.0f, 60.0f}).GetGameObject().AddComponent<Slider>();
    float sum = 0.0f;
    slider.OnValueChanged.AddListener([&](float value) { sum += value; });

    const auto cycle = [&]
    {
        Down(Centre);
        Held(Centre);
        Up(Centre);
        Tap(Centre);
        Down({200.0f, 400.0f});
        Held({600.0f, 400.0f});
        Up({800.0f, 400.0f});
        Idle();
    };
    cycle();
    const long before = AllocationCount::Now();
    for (int i = 0; i < 100; ++i)
    {
        cycle();
    }
    EXPECT_EQ(AllocationCount::Now() - before, 0);
    EXPECT_EQ(clicks, 202);
    EXPECT_GT(sum, 0.0f);
}

// A scene of one button that reloads the scene when clicked; clicks are noted with the scene's number and the frame.
struct ReloadingScene
{
    explicit ReloadingScene(Engine& engine, bool clickOnPress = false) : Loop(engine)
    {
        engine.LoadScene(
            [this, clickOnPress](Scene& scene)
            {
                ++Loads;
                GameObject& screen = scene.CreateObject("Screen");
                screen.AddComponent<Canvas>();
                RectLayout& rect = scene.CreateObject("Next", &screen.GetTransform()).AddComponent<RectLayout>();
                rect.AnchorMin = rect.AnchorMax = Vector2(0.0f);
                rect.AnchoredPosition = Centre;
                rect.SizeDelta = Vector2(300.0f, 200.0f);
                Button& button = rect.GetGameObject().AddComponent<Button>();
                button.ClickOnPress = clickOnPress;
                button.OnClick.AddListener(
                    [this, load = Loads]
                    {
                        Clicks.push_back(fmt::format("scene {} frame {}", load, Loop.FrameCount()));
                        Loop.RequestSceneReload();
                    });
            });
    }

    Engine& Loop;
    int Loads = 0;
    std::vector<std::string> Clicks;
};

TEST_F(UiInputTest, QuickTapsAfterASceneChangeBelongToTheSceneBeforeIt)
{
    ReloadingScene scene(GetEngine());
    ScriptedPointer pointer;
    const PointerState tap{true, false, true, Centre};
    const PointerState idle{false, false, false, Centre};
    // 60 frames a second: taps at frames 1, 7, 20 and 45. The one at 7 comes 0.1 s into the second scene and the
    // one at 20 within 0.25 s of it, so both were aimed at the first; the one at 45 counts.
    pointer.Frames.assign(50, idle);
    for (std::size_t frame : {0u, 6u, 19u, 44u})
    {
        pointer.Frames[frame] = tap;
    }
    UiPointerSource source(GetEngine(), &pointer);
    GetEngine().SetPointerSource(&source);
    GetEngine().RunFrames(50, 1.0 / 60.0);
    EXPECT_EQ(scene.Clicks, (std::vector<std::string>{"scene 1 frame 1", "scene 2 frame 45"}));
    GetEngine().SetPointerSource(nullptr);
}

TEST_F(UiInputTest, APressHeldAcrossASceneChangeIsNeverSeenByTheNewScene)
{
    ReloadingScene scene(GetEngine(), true);
    ScriptedPointer pointer;
    // A press on a button that clicks on the press and reloads; the finger stays down for 30 frames and lifts.
    pointer.Frames.push_back({true, true, false, Centre});
    pointer.Frames.insert(pointer.Frames.end(), 30, PointerState{false, true, false, Centre});
    pointer.Frames.push_back({false, false, true, Centre});
    pointer.Frames.insert(pointer.Frames.end(), 20, PointerState{false, false, false, Centre});
    pointer.Frames.push_back({true, true, false, Centre});
    UiPointerSource source(GetEngine(), &pointer);
    GetEngine().SetPointerSource(&source);
    GetEngine().RunFrames(2, 1.0 / 60.0);
    EXPECT_FALSE(Input::GetPointer()) << "the new scene does not see the press held from the old one";
    EXPECT_FALSE(UiInput::PointerTaken());
    GetEngine().RunFrames(30, 1.0 / 60.0);
    EXPECT_FALSE(Input::GetPointerUp()) << "nor its release";
    GetEngine().RunFrames(21, 1.0 / 60.0);
    EXPECT_TRUE(Input::GetPointerDown()) << "a press a while after the release is the new scene's";
    EXPECT_EQ(scene.Clicks, (std::vector<std::string>{"scene 1 frame 1", "scene 2 frame 53"}));
    GetEngine().SetPointerSource(nullptr);
}

TEST_F(UiInputTest, AButtonThatClicksOnThePressLeavesThePressToTheGame)
{
    Button& start = AddButton(AddScreen("Menu"), "Start", Centre);
    start.ClickOnPress = true;
    Down(Centre);
    EXPECT_EQ(Clicks, (std::vector<std::string>{"Start"}));
    EXPECT_FALSE(UiInput::PointerTaken());
    Held(Centre + Vector2(40.0f, 0.0f));
    Up(Centre);
    EXPECT_EQ(Clicks.size(), 1u) << "the release clicks nothing more";
    start.Interactable = false;
    Down(Centre);
    EXPECT_EQ(Clicks.size(), 1u);
    EXPECT_TRUE(UiInput::PointerTaken()) << "a button that cannot be used still takes the press";
    Up(Centre);
}
} // namespace
