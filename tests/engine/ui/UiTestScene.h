#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A running scene on a 1080 x 1920 screen (one reference unit a pixel) with helpers that build screens and widgets
// and feed UiInput one frame of pointer state at a time. Clicked buttons record their object's name in Clicks.
class UiTestScene : public ::testing::Test
{
protected:
    UiTestScene()
    {
        Screen::Set(1080, 1920);
        UiInput::Reset();
    }
    ~UiTestScene() override
    {
        Screen::Set(1080, 1920);
        UiInput::Reset();
    }

    Engine& GetEngine() { return _engine; }
    Scene& ActiveScene() { return _engine.ActiveScene(); }

    GameObject& AddScreen(const std::string& name, int sortOrder = 0)
    {
        GameObject& object = ActiveScene().CreateObject(name);
        object.AddComponent<Canvas>().SortOrder = sortOrder;
        return object;
    }

    // A rectangle of the given size whose centre sits at centre, both in reference units from the parent's
    // lower-left corner.
    RectLayout& AddRect(GameObject& parent, const std::string& name, Vector2 centre, Vector2 size)
    {
        RectLayout& layout = ActiveScene().CreateObject(name, &parent.GetTransform()).AddComponent<RectLayout>();
        layout.AnchorMin = layout.AnchorMax = Vector2(0.0f);
        layout.AnchoredPosition = centre;
        layout.SizeDelta = size;
        return layout;
    }

    Button& AddButton(GameObject& parent, const std::string& name, Vector2 centre, Vector2 size = {200.0f, 100.0f})
    {
        GameObject& object = AddRect(parent, name, centre, size).GetGameObject();
        Button& button = object.AddComponent<Button>();
        button.OnClick.AddListener([this, &object] { Clicks.push_back(object.Name()); });
        return button;
    }

    void Frame(bool wentDown, bool isHeld, bool wentUp, Vector2 position)
    {
        UiInput::Process(ActiveScene(), PointerState{wentDown, isHeld, wentUp, position});
    }
    void Down(Vector2 position) { Frame(true, true, false, position); }
    void Held(Vector2 position) { Frame(false, true, false, position); }
    void Up(Vector2 position) { Frame(false, false, true, position); }
    // A press and its release within one frame.
    void Tap(Vector2 position) { Frame(true, false, true, position); }
    void Idle(Vector2 position = {0.0f, 0.0f}) { Frame(false, false, false, position); }

    std::vector<std::string> Clicks;

private:
    Engine _engine;
};
