/*
 * Tests the leaderboard on a small screen written as JSON, so that scores, ranks and row positions
 * can be worked out by hand. The fixture writes the names and templates, LoadScreen clones the
 * screen into a new scene, and the first frame reads and shuffles the names. A show call then
 * takes the score under LEADERBOARD_POINTS, derives the player's rank, replaces the generated rows
 * and places the scroll content and the player's row. The store outlives a scene, so tests that
 * load the screen repeatedly reset the score themselves. The last tests cover the example
 * component and the JSON array reader.
 */
#include "kit/services/Leaderboard.h"
#include "kit/services/LeaderboardExample.h"
#include "kit/services/LeaderboardItem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "kit/services/KitComponents.h"
#include "tests/game/ContentFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

using GorvoGameKitUI::Example::LeaderboardExample;
using GorvoGameKitUI::Leaderboards::Leaderboard;
using GorvoGameKitUI::Leaderboards::LeaderboardItem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace
{
constexpr double Frame = 1.0 / 60.0;
// Must agree with the height of 70 in RowJson, since the expected offsets are multiples of it.
constexpr float RowHeight = 70.0f;
const int ScrollState = Animator::StringToHash("Scroll");

// A row: three texts in a rectangle 70 high (RowHeight), anchored at the top of its parent. paths: where the row's
// texts are, seen from its template's root.
std::string RowJson(const std::string& name, const std::string& paths, float y)
{
    // An empty paths gives "Position" for the row template, whose root is the row itself;
    // "Content/List/Player/" gives "Content/List/Player/Position" for the row nested in the
    // screen. The Name label starts as "You", so a test can see whether the player's name was
    // overwritten.
    return R"({"name": ")" + name + R"(", "components": [
          {"type": "RectLayout", "AnchorMin": [0.5, 1], "AnchorMax": [0.5, 1], "Pivot": [0.5, 1],
           "AnchoredPosition": [0, )" +
           std::to_string(y) + R"(], "SizeDelta": [900, 70]},
          {"type": "LeaderboardItem", "_position": ")" +
           paths + R"(Position", "_name": ")" + paths + R"(Name", "_points": ")" + paths + R"(Points"}],
        "children": [{"name": "Position", "components": [{"type": "Label"}]},
                     {"name": "Name", "components": [{"type": "Label", "Text": "You"}]},
                     {"name": "Points", "components": [{"type": "Label"}]}]})";
}

// The screen in a content folder of its own with 100 names "Name0" .. "Name99" and an empty store, on the
// 1080 x 1920 reference screen, so one reference unit is one pixel. The centred scroll content begins at the top of
// the list and the player's row sits ten rows below it; the scroll content holds one placeholder row.
class LeaderboardTest : public ::testing::Test
{
protected:
    LeaderboardTest()
    {
        Screen::Set(1080, 1920);
        Prefs::Use(&_store);
        // The templates name Leaderboard and LeaderboardItem as text, so the kit's components are
        // registered before a screen is loaded.
        GorvoGameKit::KitComponents::Register();
        WriteNames(100);
        _content.Write("Row", RowJson("Row", "", 0.0f));
        // The list is 1400 high, which is 20 rows of 70. The scroll content is anchored at 0.6 of
        // that, 840 from the bottom, so at offset 0 it starts 560, or eight rows, below the list's
        // top. The player's row at -700 lies ten rows down. The Scroll state has no transition
        // out, so a test can still see afterwards that the trigger fired.
        _content.Write("Screen", R"({"name": "Screen", "components": [
              {"type": "Canvas"},
              {"type": "Leaderboard", "_content": "Content", "_scrollContent": "Content/List/Scroll",
               "_playerItem": "Content/List/Player", "_item": "Row", "_animator": "", "_closeButton": "Content/Close"},
              {"type": "Animator", "Controller": {"Parameters": [{"Name": "scroll", "Type": "Trigger"}],
                "States": [{"Name": "Idle", "Clip": {"Length": 1, "Loop": true},
                            "Transitions": [{"To": "Scroll",
                                             "Conditions": [{"Parameter": "scroll", "Mode": "If"}]}]},
                           {"Name": "Scroll", "Clip": {"Length": 1}}]}}],
            "children": [{"name": "Content", "children": [
              {"name": "List", "components": [{"type": "RectLayout", "AnchorMin": [0.5, 1], "AnchorMax": [0.5, 1],
                                               "Pivot": [0.5, 1], "SizeDelta": [900, 1400]}],
               "children": [
                 {"name": "Scroll", "components": [{"type": "RectLayout", "AnchorMin": [0.5, 0.6],
                                                    "AnchorMax": [0.5, 0.6], "Pivot": [0.5, 1],
                                                    "SizeDelta": [900, 1400]}],
                  "children": [{"name": "Placeholder"}]},
                 )" + RowJson("Player", "Content/List/Player/", -700.0f) +
                                     R"(]},
              {"name": "Close", "components": [{"type": "Button"}]}]}]})");
    }
    // Prefs must drop its pointer before _store is destroyed, which happens after this body.
    ~LeaderboardTest() override { Prefs::Use(nullptr); }

    void WriteNames(int count)
    {
        nlohmann::json names = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
        {
            names.push_back("Name" + std::to_string(i));
        }
        // The extra "Other" member shows that the reader takes "Items" and ignores its neighbours.
        _content.Write("Json/leaderboard", nlohmann::json{{"Items", names}, {"Other", 1}}.dump());
    }

    // Runs no frame, so the names are not loaded yet when it returns; callers run one when they
    // need them. Calling it again starts over with a new scene. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void LoadScreen()
    {
        Result<const Template*> screen = _templates.Load("Screen");
        ASSERT_TRUE(screen) << screen.Error();
        _engine.LoadScene([&screen](Scene& scene) { scene.Clone(screen.Value()->Root(), nullptr); });
    }

    Leaderboard& Board() { return *_engine.ActiveScene().FindFirst<Leaderboard>(); }
    // The path starts at the object that holds the Leaderboard, not at the scene's root.
    GameObject& Object(const char* path) { return Board().GetTransform().Find(path)->GetGameObject(); }
    GameObject& Panel() { return Object("Content"); }
    RectLayout& ScrollContent() { return *Object("Content/List/Scroll").GetComponent<RectLayout>(); }
    // Positions grow upwards, so a row moved up from -700 by one row reads -630.
    float PlayerY() { return Board().PlayerItem()->GetGameObject().GetComponent<RectLayout>()->AnchoredPosition.y; }
    int ShownState() { return Board().GetGameObject().GetComponent<Animator>()->CurrentStateId(); }
    static float TopOf(const Component& component)
    {
        const Rect rect = RectLayout::PixelRectOf(component.GetGameObject());
        // Y is the lower edge of the rectangle, so the top is Y plus the height.
        return rect.Y + rect.Height;
    }
    // "#71 Name70 30" for each generated row.
    std::vector<std::string> RowTexts()
    {
        std::vector<std::string> texts;
        for (const LeaderboardItem* row : Board().Rows())
        {
            texts.push_back(row->PositionText() + " " + row->NameText() + " " + row->PointsText());
        }
        return texts;
    }

    ContentFolder _content;
    TemplateLibrary _templates;
    MemoryStore _store;
    Engine _engine;
};
} // namespace

TEST_F(LeaderboardTest, OnACleanDeviceThePlayerIs81stAmongTheRowsOfRanks71To90)
{
    LoadScreen();
    // Checked before the first frame, so a board that hides itself only on its first update would
    // fail here.
    EXPECT_FALSE(Panel().ActiveSelf()) << "hidden from its creation";
    _engine.Frame(Frame);
    const std::vector<std::string> names = Board().LeaderboardsNames();
    ASSERT_EQ(names.size(), 100u);
    // The shuffled order is unknown, so both lists are sorted before they are compared. The
    // expected one needs sorting too, because as text "Name10" comes before "Name2".
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> fileOrder;
    for (int i = 0; i < 100; ++i)
    {
        fileOrder.push_back("Name" + std::to_string(i));
    }
    std::sort(fileOrder.begin(), fileOrder.end());
    EXPECT_EQ(sorted, fileOrder) << "a shuffle of the file's names";

    ASSERT_TRUE(Board().ShowLeaderBoard());
    EXPECT_TRUE(Panel().ActiveSelf());
    const LeaderboardItem& player = *Board().PlayerItem();
    // The store is empty, so the score starts at 20, and 101 - 20 gives rank 81.
    EXPECT_EQ(player.PositionText(), "#81");
    EXPECT_EQ(player.PointsText(), "20");
    EXPECT_EQ(player.NameText(), "You") << "the scene's text";
    const std::vector<std::string> rows = RowTexts();
    // Ten ranks above the player and nine below, with the player's own rank between them, make 20
    // rows.
    ASSERT_EQ(rows.size(), 20u);
    // Rank r shows the name at index r - 1 and 101 - r points, so rank 71 has names[70] and 30
    // points.
    EXPECT_EQ(rows.front(), "#71 " + names[70] + " 30");
    EXPECT_EQ(rows[10], "#81 " + names[80] + " 20");
    EXPECT_EQ(rows.back(), "#90 " + names[89] + " 11");
    // Moving up eight rows cancels the 560 by which the anchor lies below the list's top. Rank 81
    // is then the row at index 10, ten rows down, where the player's row already sits.
    EXPECT_EQ(ScrollContent().AnchoredPosition.y, 8 * RowHeight) << "centred: eight rows up";
    EXPECT_EQ(PlayerY(), -700.0f);
    EXPECT_EQ(TopOf(*Board().Rows()[10]), TopOf(player)) << "the player's row lies on the named row of its rank";

    // A second showing must keep the order copied into names above.
    Board().ShowLeaderBoard();
    EXPECT_EQ(Board().LeaderboardsNames(), names) << "shuffled once per screen";
}

TEST_F(LeaderboardTest, TheRowsFollowTheStoredScoreAndEachShowingReplacesTheLastOne)
{
    LoadScreen();
    _engine.Frame(Frame);
    // columns: stored score, the player's rank, first and last generated rank (none when 0), rows the player's row
    // moves up; in this order, so that each showing starts from the previous one's rows and player row
    struct Row
    {
        int Points;
        const char* Rank;
        int First;
        int Last;
        int MovedRows;
    };
    // The rank is 101 minus the score, and the rows run from rank - 10 to rank + 9, cut to 1..100:
    // score 5 gives rank 96 and rows 86 to 100, score 105 gives rank -4 and rows 1 to 5. At rank 3
    // the scroll content is at offset 0, and above that the player's row moves up by 3 - rank rows
    // instead. Score 100 comes twice to show that its two rows are not added again.
    const Row rows[] = {
        {20, "#81", 71, 90, 0}, {100, "#1", 1, 10, 2},   {100, "#1", 1, 10, 2},    {99, "#2", 1, 11, 1},
        {98, "#3", 1, 12, 0},   {95, "#6", 1, 15, 0},    {105, "#-4", 1, 5, 7},    {115, "#-14", 0, 0, 17},
        {5, "#96", 86, 100, 0}, {0, "#101", 91, 100, 0}, {-3, "#104", 94, 100, 0},
    };
    for (const Row& row : rows)
    {
        _store.SetInt("LEADERBOARD_POINTS", row.Points);
        ASSERT_TRUE(Board().ShowLeaderBoard());
        _engine.Frame(Frame);
        const std::string what = "score " + std::to_string(row.Points);
        EXPECT_EQ(Board().PlayerItem()->PositionText(), row.Rank) << what;
        const std::vector<LeaderboardItem*> generated = Board().Rows();
        // Counting the children rather than Rows() also catches leftovers of an earlier showing,
        // and the template's placeholder.
        EXPECT_EQ(ScrollContent().GetTransform().ChildCount(), static_cast<int>(generated.size()))
            << what << ": the earlier rows are gone";
        // Fatal, because front() and back() below need the expected rows to be there.
        ASSERT_EQ(generated.size(), row.First == 0 ? 0u : static_cast<std::size_t>(row.Last - row.First + 1)) << what;
        if (row.First != 0)
        {
            EXPECT_EQ(generated.front()->PositionText(), "#" + std::to_string(row.First)) << what;
            EXPECT_EQ(generated.back()->PositionText(), "#" + std::to_string(row.Last)) << what;
        }
        // At rank 1 this is -700 + 2 * 70 = -560, the top of the scroll content at offset 0.
        EXPECT_EQ(PlayerY(), -700.0f + RowHeight * static_cast<float>(row.MovedRows)) << what;
        for (const LeaderboardItem* named : generated)
        {
            // Ranks such as -4 or 104 match no named row, so for them the loop checks nothing.
            if (named->PositionText() == row.Rank)
            {
                EXPECT_EQ(TopOf(*named), TopOf(*Board().PlayerItem())) << what << ": the player's row covers it";
            }
        }
    }
}

TEST_F(LeaderboardTest, AnIncrementIsStoredAndScrollsWhenThePlayerWasNotFirst)
{
    // columns: what, stored score before (-1: absent), whether the first frame loaded the names before the call,
    // score after, the player's rank, whether "scroll" fires
    struct Case
    {
        const char* What;
        int Before;
        bool NamesLoaded;
        int After;
        const char* Rank;
        bool Scrolls;
    };
    // An increment adds 10, and it scrolls only if the rank before it was greater than 1. With
    // names loaded, 99 was rank 2 and scrolls, while 100 was rank 1 and does not. Without names
    // the old rank is 0 + 1 - 20 = -19, so nothing scrolls, yet the names are read during the call
    // and the new rank is 101 - 30 = 71. At the largest int the score stays as it is instead of
    // overflowing.
    const Case cases[] = {
        {"a clean device", -1, true, 30, "#71", true},
        {"rank 2", 99, true, 109, "#-8", true},
        {"rank 1", 100, true, 110, "#-9", false},
        {"before the names were loaded: the old rank counts no names", -1, false, 30, "#71", false},
        {"at the store's limit", 2147483647, true, 2147483647, "#-2147483546", false},
    };
    for (const Case& test : cases)
    {
        // The store is shared by the cases, so the score left by the previous one has to go first.
        _store.DeleteKey("LEADERBOARD_POINTS");
        if (test.Before >= 0)
        {
            _store.SetInt("LEADERBOARD_POINTS", test.Before);
        }
        // A new scene puts the animator back in Idle; otherwise the Scroll state of the first case
        // would still show in the later ones.
        LoadScreen();
        if (test.NamesLoaded)
        {
            _engine.Frame(Frame);
        }
        ASSERT_TRUE(Board().ShowLeaderBoardIncrement()) << test.What;
        // The animator acts on the trigger during a frame, so the state is read only after one has
        // run.
        _engine.Frame(Frame);
        EXPECT_EQ(_store.GetInt("LEADERBOARD_POINTS", -1), test.After) << test.What;
        EXPECT_EQ(Board().PlayerItem()->PositionText(), test.Rank) << test.What;
        EXPECT_EQ(ShownState() == ScrollState, test.Scrolls) << test.What;
        EXPECT_TRUE(Panel().ActiveSelf()) << test.What;
    }
}

TEST_F(LeaderboardTest, NamesThatCannotBeReadAreOneErrorAndTheShowCallsEndWithIt)
{
    // columns: the names resource (null: missing), part of the error line
    struct Case
    {
        const char* Names;
        const char* Error;
    };
    const Case cases[] = {
        {nullptr, "Resource \"Json/leaderboard\" not found"},
        {R"({"Names": ["A"]})", "leaderboard.json: expected an object with an \"Items\" array"},
        {R"({"Items": "A"})", "expected an object with an \"Items\" array"},
        {R"(["A", "B"])", "expected an object with an \"Items\" array"},
        {"{\"Items\": [\"A\",\n ]}", "line 2, column 2"},
        {R"({"Items": ["A", 2]})", "type must be string"},
    };
    for (const Case& test : cases)
    {
        // Removed first, so that a null entry really finds no resource and not the text of the
        // case before.
        _content.Remove("Json/leaderboard");
        if (test.Names != nullptr)
        {
            _content.Write("Json/leaderboard", test.Names);
        }
        _store.DeleteKey("LEADERBOARD_POINTS");
        LoadScreen();
        LogCapture capture;
        _engine.Frame(Frame);
        EXPECT_THAT(capture.Errors(), ElementsAre(HasSubstr(test.Error))) << "on the first frame";
        EXPECT_THAT(Board().LeaderboardsNames(), IsEmpty());

        // Cleared so that the errors of the show calls are counted apart from the one of the first
        // frame.
        capture.Clear();
        EXPECT_FALSE(Board().ShowLeaderBoard());
        EXPECT_FALSE(Board().ShowLeaderBoardIncrement());
        _engine.Frame(Frame);
        // Each show call tries to read the names again and logs once; the frame in between adds
        // nothing.
        EXPECT_THAT(capture.Errors(), ElementsAre(HasSubstr(test.Error), HasSubstr(test.Error))) << test.Error;
        // The rows are cleared before the names are needed, so even the template's placeholder is
        // gone after a failed showing.
        EXPECT_EQ(ScrollContent().GetTransform().ChildCount(), 0) << test.Error << ": the old rows were cleared";
        EXPECT_FALSE(Panel().ActiveSelf()) << test.Error;
        // The default score of 20 plus 10 is written before the names are read, so the failure
        // does not undo it.
        EXPECT_EQ(_store.GetInt("LEADERBOARD_POINTS", -1), 30) << test.Error << ": the increment stays stored";
        EXPECT_NE(ShownState(), ScrollState) << test.Error;
    }
}

TEST_F(LeaderboardTest, TheCloseButtonOnlyRaisesOnCloseAndCloseOnlyHides)
{
    LoadScreen();
    _engine.Frame(Frame);
    int closes = 0;
    Board().onClose.AddListener([&] { ++closes; });
    Board().ShowLeaderBoard();
    EXPECT_TRUE(Object("Content/Close").GetComponent<Button>()->Click());
    EXPECT_EQ(closes, 1);
    // The button only tells its listeners; hiding the panel is left to whoever handles onClose.
    EXPECT_TRUE(Panel().ActiveSelf());
    Board().Close();
    EXPECT_FALSE(Panel().ActiveSelf());
    // Close does not raise onClose, so a listener may call Close without setting itself off again.
    EXPECT_EQ(closes, 1);
}

TEST_F(LeaderboardTest, TheExampleWiresItsButtonsAndTheCloseEventToTheScreen)
{
    Result<const Template*> screen = _templates.Load("Screen");
    ASSERT_TRUE(screen) << screen.Error();
    Button* show = nullptr;
    Button* increment = nullptr;
    _engine.LoadScene(
        [&](Scene& scene)
        {
            // The screen and the example share the Demo object as parent, because the field paths
            // given below are resolved from it.
            GameObject& demo = scene.CreateObject("Demo");
            scene.Clone(screen.Value()->Root(), &demo.GetTransform());
            GameObject& example = scene.CreateObject("Example", &demo.GetTransform());
            show = &scene.CreateObject("Show", &example.GetTransform()).AddComponent<Button>();
            increment = &scene.CreateObject("Increment", &example.GetTransform()).AddComponent<Button>();
            LeaderboardExample& component = example.AddComponent<LeaderboardExample>();
            const FieldContext context{"demo", &demo, nullptr};
            const auto error =
                FieldSet<LeaderboardExample>::Of().Read(component,
                                                        {{"_showLeaderboard", "Example/Show"},
                                                         {"_showLeaderboardIncrement", "Example/Increment"},
                                                         {"_leaderboard", "Screen"}},
                                                        "", context);
            // The fatal check leaves only the lambda; the code after LoadScene still runs.
            ASSERT_FALSE(error) << *error;
        });
    _engine.Frame(Frame);

    EXPECT_TRUE(show->Click());
    EXPECT_TRUE(Panel().ActiveSelf());
    EXPECT_EQ(Board().Rows().size(), 20u);
    Object("Content/Close").GetComponent<Button>()->Click();
    // The button by itself leaves the panel open, so the hiding here comes from the example's
    // listener.
    EXPECT_FALSE(Panel().ActiveSelf());
    EXPECT_TRUE(increment->Click());
    EXPECT_TRUE(Panel().ActiveSelf());
    // The first showing left the default score of 20 alone, and the increment made it 30.
    EXPECT_EQ(_store.GetInt("LEADERBOARD_POINTS", -1), 30);
}

TEST(LeaderboardFromJsonArrayTests, ReadsTheItemsOfAnyType)
{
    const Result<std::vector<int>> numbers = Leaderboard::FromJsonArray<int>(R"({"Items": [3, 1, 2], "x": true})");
    ASSERT_TRUE(numbers) << numbers.Error();
    EXPECT_THAT(numbers.Value(), ElementsAre(3, 1, 2));
    // The text "3" is not converted to a number; a wrong item type makes the whole result an
    // error.
    EXPECT_FALSE(Leaderboard::FromJsonArray<int>(R"({"Items": ["3"]})"));
}
