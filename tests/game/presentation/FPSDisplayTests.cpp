/*
 * Tests how the overlay turns the counter's rates into label texts and colours. The scene puts
 * counter and display on one object, with the labels as children, and passes the wiring and colour
 * table as JSON. After a frame of known length the tests read the labels back, so each result
 * passes through the counter and the display together. Further cases cover the overlay being
 * switched off and one label left unwired.
 */
#include "game/presentation/FPSDisplay.h"

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "game/presentation/FPSCounter.h"
#include "tests/game/presentation/OverlayTestScene.h"

#include <string>

namespace
{
// A grey that no colour table here contains, so a label that still has it was not recoloured.
const Vector4 Unchanged{0.5f, 0.5f, 0.5f, 1.0f};
const Vector4 Red{1.0f, 0.0f, 0.0f, 1.0f};
const Vector4 Yellow{1.0f, 1.0f, 0.0f, 1.0f};
const Vector4 Green{0.0f, 1.0f, 0.0f, 1.0f};

// The overlay as content builds it: "FPS" with the counter (a one-frame window, so all three labels show the last
// frame's rate) and the display, its labels on the children "Highest", "Average" and "Lowest".
class FPSDisplayScene : public OverlayTestScene
{
protected:
    FPSDisplayScene()
    {
        DevelopmentBuild::Override(true);
        Debug.ShowFPS = true;
    }

    // Takes the coloring as the text of a JSON array and the label wiring as bare members, and
    // joins them into one object. The labels are created first because the fields name them.
    // Overlay then points at the newest overlay, which is the one LabelOf reads.
    FPSDisplay& AddOverlay(const std::string& coloring, const std::string& labels = R"("highestFPSLabel": "Highest",
        "averageFPSLabel": "Average", "lowestFPSLabel": "Lowest")")
    {
        Overlay = &Add("FPS", *ScreenObject);
        for (const char* name : {"Highest", "Average", "Lowest"})
        {
            Add(name, *Overlay).AddComponent<Label>().Color = Unchanged;
        }
        Overlay->AddComponent<FPSCounter>().frameRange = 1;
        FPSDisplay& display = Overlay->AddComponent<FPSDisplay>();
        ReadFields(display, "{" + labels + R"(, "coloring": )" + coloring + "}", *Overlay);
        return display;
    }
    const Label& LabelOf(const char* name) const
    {
        return *Overlay->GetTransform().Find(name)->GetGameObject().GetComponent<Label>();
    }

    GameObject* Overlay = nullptr;
};

TEST_F(FPSDisplayScene, ShowsTheRatesThroughTheTwoDigitTable)
{
    // The empty table leaves colours out of this test. A rate of 4 is padded to "04", and 256 is
    // capped at "99", the last two-digit text.
    AddOverlay("[]");
    // columns: frame time in seconds (exact in binary), text
    const std::pair<double, const char*> rows[] = {{1.0 / 32.0, "32"}, {0.25, "04"}, {1.0 / 256.0, "99"}};
    for (const auto& [seconds, text] : rows)
    {
        Frame(seconds);
        for (const char* label : {"Highest", "Average", "Lowest"})
        {
            EXPECT_EQ(LabelOf(label).Text, text) << label << " " << seconds;
        }
    }
}

TEST_F(FPSDisplayScene, TakesTheColourOfTheFirstEntryTheRateReaches)
{
    // columns: the coloring, in array order, and the colour a rate of 32 gets
    const std::pair<const char*, Vector4> rows[] = {
        {R"([{"color": [0, 1, 0, 1], "minimumFPS": 50}, {"color": [1, 1, 0, 1], "minimumFPS": 30},
             {"color": [1, 0, 0, 1], "minimumFPS": 0}])",
         Yellow},
        {R"([{"color": [1, 0, 0, 1], "minimumFPS": 0}, {"color": [1, 1, 0, 1], "minimumFPS": 30},
             {"color": [0, 1, 0, 1], "minimumFPS": 50}])",
         Red},
        {R"([{"color": [0, 1, 0, 1], "minimumFPS": 50}, {"color": [1, 1, 0, 1], "minimumFPS": 40}])", Unchanged},
        {R"([{"color": [0, 1, 0, 1], "minimumFPS": 32}])", Green},
    };
    // Entries are tried in array order and the minimum is inclusive. In the first row 32 misses 50
    // but reaches 30, giving yellow; in the second the entry with minimum 0 matches first and
    // hides the better ones; in the third neither 50 nor 40 is reached; in the last 32 equals its
    // minimum.
    for (const auto& [coloring, colour] : rows)
    {
        AddOverlay(coloring);
        Frame(1.0 / 32.0);
        EXPECT_EQ(LabelOf("Average").Color, colour) << coloring;
        // The old overlay is destroyed and a frame run before the next row adds another of the
        // same name, so only one is at work when the colour is checked.
        GameObject::Destroy(*Overlay);
        Frame(1.0 / 60.0);
    }
}

TEST_F(FPSDisplayScene, HidesItselfAndStopsTheCounterOutsideADevelopmentBuildWithShowFPS)
{
    // columns: development build, ShowFPS
    const std::pair<bool, bool> rows[] = {{false, true}, {true, false}};
    for (const auto& [development, showFPS] : rows)
    {
        DevelopmentBuild::Override(development);
        Debug.ShowFPS = showFPS;
        AddOverlay("[]");
        Frames(2, 1.0 / 32.0);
        // The display deactivates its whole object, counter included, so no sample is taken and
        // the label text stays empty.
        EXPECT_FALSE(Overlay->ActiveSelf()) << development << showFPS;
        EXPECT_EQ(Overlay->GetComponent<FPSCounter>()->HighestFPS(), 0) << development << showFPS;
        EXPECT_EQ(LabelOf("Average").Text, "") << development << showFPS;
    }
}

TEST_F(FPSDisplayScene, AMissingLabelIsReportedOnceAndTheOthersStillShow)
{
    LogCapture capture;
    // Only the average label is left out of the wiring; its object still exists, so its empty text
    // can be checked. Three frames with a single error show that the report is not repeated.
    AddOverlay("[]", R"("highestFPSLabel": "Highest", "lowestFPSLabel": "Lowest")");
    Frames(3, 1.0 / 32.0);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"FPSDisplay \"FPS\": averageFPSLabel is not set"});
    EXPECT_EQ(LabelOf("Highest").Text, "32");
    EXPECT_EQ(LabelOf("Average").Text, "");
}
} // namespace
