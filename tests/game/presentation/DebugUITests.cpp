/*
 * Tests the debug panel's two-way link between a slider and the ball's sensitivity setting. The
 * scene builds the panel with its children, wires them through JSON fields, and runs a frame
 * before the slider is moved. Each test then compares the live settings record, the value label or
 * the logged errors with what the move should have caused, including when the link is absent or
 * has been cut.
 */
#include "game/presentation/DebugUI.h"

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "tests/game/presentation/OverlayTestScene.h"

#include <string>
#include <vector>

namespace
{
// The debug panel as content builds it: "Panel" with the DebugUI, its slider (range 0 to 5) on "Slider" and the value
// label on "Value".
class DebugUIScene : public OverlayTestScene
{
protected:
    // The slider and label are created before the fields are read, because the JSON refers to them
    // by name. The range is set before the first frame, so a starting value such as 1.5 lies
    // within it.
    DebugUI& AddPanel(const std::string& fields = R"({"_inputSensitivitySlider": "Slider", "_valueText": "Value"})")
    {
        Panel = &Add("Panel", *ScreenObject);
        Slider& slider = Add("Slider", *Panel).AddComponent<Slider>();
        slider.MaxValue = 5.0f;
        Add("Value", *Panel).AddComponent<Label>();
        DebugUI& debugUI = Panel->AddComponent<DebugUI>();
        ReadFields(debugUI, fields, *Panel);
        return debugUI;
    }
    // Looks the slider up by its object's name instead of through the DebugUI, so it also works
    // when the field is left unset.
    Slider& PanelSlider() const
    {
        return *Panel->GetTransform().Find("Slider")->GetGameObject().GetComponent<Slider>();
    }
    const std::string& ValueText() const
    {
        return Panel->GetTransform().Find("Value")->GetGameObject().GetComponent<Label>()->Text;
    }

    GameObject* Panel = nullptr;
};

TEST_F(DebugUIScene, TheSliderStartsAtTheSettingAndWritesItWhenMoved)
{
    Settings.BallDisplacementSensitivityX = 1.5f;
    AddPanel();
    Frames(1);
    EXPECT_FLOAT_EQ(PanelSlider().Value(), 1.5f);
    EXPECT_EQ(ValueText(), "1.5");
    EXPECT_FLOAT_EQ(Settings.BallDisplacementSensitivityX, 1.5f);

    PanelSlider().SetValue(2.25f);
    EXPECT_FLOAT_EQ(Settings.BallDisplacementSensitivityX, 2.25f) << "the live record, at once";
    EXPECT_EQ(ValueText(), "2.25");

    // The pointer at three fifths of the slider's width: 3 in the range 0 to 5.
    const Rect rect = RectLayout::PixelRectOf(PanelSlider().GetGameObject());
    PanelSlider().SetValueFromScreenX(rect.X + 0.6f * rect.Width);
    EXPECT_FLOAT_EQ(Settings.BallDisplacementSensitivityX, 3.0f);
    EXPECT_EQ(ValueText(), "3");
}

TEST_F(DebugUIScene, ShowsUpToSevenSignificantDigits)
{
    AddPanel();
    Frames(1);
    PanelSlider().SetValue(1.0f / 3.0f);
    EXPECT_EQ(ValueText(), "0.3333333");
}

TEST_F(DebugUIScene, AMissingSliderIsReportedOnceAndTheSettingStays)
{
    Settings.BallDisplacementSensitivityX = 1.5f;
    LogCapture capture;
    // The slider object still exists and only the reference to it is left out, so moving it below
    // shows that nothing is connected. Two frames give a repeated report the chance to appear.
    AddPanel(R"({"_valueText": "Value"})");
    Frames(2);
    PanelSlider().SetValue(4.0f);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"DebugUI \"Panel\": _inputSensitivitySlider is not set"});
    EXPECT_FLOAT_EQ(Settings.BallDisplacementSensitivityX, 1.5f);
}

TEST_F(DebugUIScene, ASliderThatOutlivesThePanelWritesNothing)
{
    AddPanel();
    Frames(1);
    // Only the component is destroyed, not its object, so the slider lives on; the frame that
    // follows lets the removal take effect before the slider moves.
    GameObject::Destroy(*Panel->GetComponent<DebugUI>());
    Frames(1);
    PanelSlider().SetValue(4.0f);
    EXPECT_FLOAT_EQ(Settings.BallDisplacementSensitivityX, 1.0f);
}
} // namespace
