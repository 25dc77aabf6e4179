/*
 * Exercises the widgets in two ways: slider and label arithmetic is called directly, while content
 * reading goes through ComponentRegistry, which finds a kind by name, adds it to an object and
 * fills it from JSON. The slider and content tests work in the scene of UiTestScene; the label
 * test needs no scene. No pointer input is fed here, so values change through setters, fields and
 * readers alone.
 */
#include "tests/engine/ui/UiTestScene.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/InputGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiComponents.h"

#include <cmath>

namespace
{
class WidgetTest : public UiTestScene
{
};

TEST_F(WidgetTest, ASliderKeepsItsValueInRangeAndReportsOnlyChanges)
{
    Slider& slider = AddScreen("Debug").AddComponent<Slider>();
    slider.MinValue = 1.0f;
    slider.MaxValue = 3.0f;
    std::vector<float> changes;
    slider.OnValueChanged.AddListener([&](float value) { changes.push_back(value); });

    // Nothing has set the value yet, so this reading comes from limiting it to the range 1 to 3.
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f) << "a value left below the range reads as its low end";
    slider.SetValue(2.5f);
    slider.SetValue(2.5f);
    // 9 is limited to 3 and reported; the 3 that follows equals the stored value and stays silent,
    // as the second 2.5 did.
    slider.SetValue(9.0f);
    slider.SetValue(3.0f);
    // NaN compares false with everything, so a plain range check can let it through. The expected
    // list has no entry for it between 3 and 1.
    slider.SetValue(std::nanf(""));
    slider.SetValue(-4.0f);
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 3.0f, 1.0f}));
    slider.SetValue(1.5f);
    // (1.5 - 1) / (3 - 1) = 0.25.
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.25f);

    // A range that runs backwards maps its left edge to MinValue all the same.
    slider.MinValue = 10.0f;
    slider.MaxValue = 0.0f;
    // The slider spans the 1080 pixel screen, so x = 270 is a quarter of the way: 10 + 0.25 * (0 -
    // 10) = 7.5.
    slider.SetValueFromScreenX(270.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 7.5f);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.25f);
    // An empty range would make the normalized value a division by zero; 0 is the answer expected
    // instead.
    slider.MaxValue = slider.MinValue;
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.0f);
}

TEST(Label, AlignmentPlacesTheTextWithinItsRectangle)
{
    using Alignment = Label::TextAlignment;
    // alignment; factors of the spare room left of and below the text
    const struct
    {
        Alignment Placed;
        Vector2 Factors;
    } cases[] = {{Alignment::UpperLeft, {0.0f, 1.0f}},    {Alignment::UpperCenter, {0.5f, 1.0f}},
                 {Alignment::UpperRight, {1.0f, 1.0f}},   {Alignment::MiddleLeft, {0.0f, 0.5f}},
                 {Alignment::MiddleCenter, {0.5f, 0.5f}}, {Alignment::MiddleRight, {1.0f, 0.5f}},
                 {Alignment::LowerLeft, {0.0f, 0.0f}},    {Alignment::LowerCenter, {0.5f, 0.0f}},
                 {Alignment::LowerRight, {1.0f, 0.0f}}};
    Label label;
    for (const auto& c : cases)
    {
        label.Alignment = c.Placed;
        // Y grows upwards, so the upper row has factor 1: with 40 units of spare height, upper
        // text has all 40 below it, middle text 20 and lower text none.
        EXPECT_EQ(label.AlignmentFactors(), c.Factors) << int(c.Placed);
    }
}

TEST_F(WidgetTest, ContentAuthorsEveryUiKind)
{
    // Has to come before the first Find, which looks the kinds up by name.
    UiComponents::Register();
    GameObject& object = ActiveScene().CreateObject("Authored");
    const FieldContext context{"Screens/Menu.json", &object, nullptr};
    // Gives nullopt when the component was read, otherwise the error message.
    const auto read = [&](const char* kind, const nlohmann::json& json)
    {
        const ComponentRegistry::Kind* found = ComponentRegistry::Find(kind);
        // ASSERT_NE can't be used in a lambda that returns a value, so the check carries on and
        // the conditional below keeps a null kind from being dereferenced.
        EXPECT_NE(found, nullptr) << kind;
        return found ? found->Read(found->Add(object), json, "/components/0", context)
                     : std::optional<std::string>("no kind");
    };

    EXPECT_EQ(read("Canvas", {{"type", "Canvas"}, {"SortOrder", 4}}), std::nullopt);
    EXPECT_EQ(read("RectLayout", {{"AnchorMin", {0, 1}},
                                  {"AnchorMax", {1, 1}},
                                  {"Pivot", {0.5, 1}},
                                  {"AnchoredPosition", {0, -20}},
                                  {"SizeDelta", {-40, 120}}}),
              std::nullopt);
    EXPECT_EQ(
        read("Label", {{"Text", "LEVEL 1"}, {"Color", {1, 0.8, 0, 1}}, {"FontSize", 72}, {"Alignment", "UpperLeft"}}),
        std::nullopt);
    EXPECT_EQ(read("Button", {{"Interactable", false}}), std::nullopt);
    // 2 lies inside 0.5 to 4, so the value read back below is the authored one and not a limit.
    EXPECT_EQ(read("Slider", {{"MinValue", 0.5}, {"MaxValue", 4}, {"Value", 2}, {"Interactable", true}}), std::nullopt);
    EXPECT_EQ(read("RawImage", {{"Color", {0, 0, 0, 0.5}}}), std::nullopt);
    EXPECT_EQ(read("InputGroup", {{"Interactable", false}}), std::nullopt);

    EXPECT_EQ(object.GetComponent<Canvas>()->SortOrder, 4);
    const RectLayout& layout = *object.GetComponent<RectLayout>();
    EXPECT_EQ(layout.AnchorMin, Vector2(0.0f, 1.0f));
    EXPECT_EQ(layout.Pivot, Vector2(0.5f, 1.0f));
    EXPECT_EQ(layout.SizeDelta, Vector2(-40.0f, 120.0f));
    const Label& label = *object.GetComponent<Label>();
    EXPECT_EQ(label.Text, "LEVEL 1");
    EXPECT_EQ(label.Alignment, Label::TextAlignment::UpperLeft);
    EXPECT_FLOAT_EQ(label.FontSize, 72.0f);
    EXPECT_FALSE(object.GetComponent<Button>()->Interactable);
    EXPECT_FLOAT_EQ(object.GetComponent<Slider>()->Value(), 2.0f);
    EXPECT_FLOAT_EQ(object.GetComponent<RawImage>()->Color.w, 0.5f);
    EXPECT_FALSE(object.GetComponent<InputGroup>()->Interactable);

    // The message joins the context's path, the pointer passed to Read with the field's name
    // added, the accepted names and the value found.
    EXPECT_EQ(read("Label", {{"Alignment", "Centre"}}),
              "Screens/Menu.json: /components/0/Alignment: expected one of \"UpperLeft\", \"UpperCenter\", "
              "\"UpperRight\", \"MiddleLeft\", \"MiddleCenter\", \"MiddleRight\", \"LowerLeft\", \"LowerCenter\", "
              "\"LowerRight\", found \"Centre\"");
}
} // namespace
