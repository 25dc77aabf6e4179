#include "engine/ui/UiInput.h"

#include "engine/core/Scene.h"
#include "engine/core/WeakRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"

#include <vector>

namespace
{
struct PointerCapture
{
    // A press is in progress: it went down and has not gone up yet.
    bool Pressing = false;
    // The press in progress (or the last one) began on a button or slider.
    bool PressTaken = false;
    bool TakenThisFrame = false;
    WeakRef<Button> Pressed;
    WeakRef<Slider> Dragged;
    // Reused by every hit test so that it allocates only while the UI grows.
    std::vector<Canvas*> Canvases;
    std::vector<const GameObject*> Objects;
};

PointerCapture& Capture()
{
    static PointerCapture capture;
    return capture;
}
} // namespace

void UiInput::Process(Scene& scene, const PointerState& pointer)
{
    PointerCapture& capture = Capture();
    const Vector2 point = pointer.Position;
    bool taken = capture.Pressing && capture.PressTaken;
    // With a press in progress, a frame that goes both down and up released it first and pressed again.
    const bool releasesEarlierPress = capture.Pressing && pointer.WentUp;
    if (capture.Pressing)
    {
        if (pointer.WentUp)
        {
            Release(scene, point);
        }
        else if (pointer.WentDown || !pointer.IsHeld)
        {
            // The release of this press was never seen (the window lost the pointer): it clicks nothing.
            Reset();
        }
        else
        {
            Drag(point);
        }
    }
    if (pointer.WentDown)
    {
        Press(scene, point);
        taken = taken || capture.PressTaken;
        if (pointer.WentUp && !releasesEarlierPress)
        {
            Release(scene, point);
        }
    }
    capture.TakenThisFrame = taken;
}

void UiInput::Press(Scene& scene, const Vector2& point)
{
    PointerCapture& capture = Capture();
    Component* target = HitTest(scene, point);
    capture.Pressing = true;
    capture.PressTaken = target != nullptr;
    if (auto* button = dynamic_cast<Button*>(target); button && button->ClickOnPress && button->IsInteractable())
    {
        capture.PressTaken = false;
        button->Click();
    }
    else if (button && button->IsInteractable())
    {
        capture.Pressed = button;
    }
    else if (auto* slider = dynamic_cast<Slider*>(target); slider && slider->IsInteractable())
    {
        capture.Dragged = slider;
        slider->SetValueFromScreenX(point.x);
    }
}

void UiInput::Drag(const Vector2& point)
{
    if (Slider* slider = Capture().Dragged.Get(); slider && slider->IsInteractable())
    {
        slider->SetValueFromScreenX(point.x);
    }
}

void UiInput::Release(Scene& scene, const Vector2& point)
{
    PointerCapture& capture = Capture();
    Drag(point);
    Button* pressed = capture.Pressed.Get();
    Reset();
    if (pressed && HitTest(scene, point) == pressed)
    {
        pressed->Click();
    }
}

Component* UiInput::HitTest(const Scene& scene, const Vector2& point)
{
    PointerCapture& capture = Capture();
    capture.Canvases.clear();
    Canvas::Collect(scene, capture.Canvases);
    for (auto canvas = capture.Canvases.rbegin(); canvas != capture.Canvases.rend(); ++canvas)
    {
        capture.Objects.clear();
        (*canvas)->CollectObjects(capture.Objects);
        for (auto object = capture.Objects.rbegin(); object != capture.Objects.rend(); ++object)
        {
            Component* target = (*object)->GetComponent<Button>();
            if (!target)
            {
                target = (*object)->GetComponent<Slider>();
            }
            if (target && RectLayout::Contains(RectLayout::PixelRectOf(**object), point))
            {
                return target;
            }
        }
    }
    return nullptr;
}

bool UiInput::PointerTaken()
{
    return Capture().TakenThisFrame;
}

const Button* UiInput::PressedButton()
{
    return Capture().Pressed.Get();
}

const Slider* UiInput::DraggedSlider()
{
    return Capture().Dragged.Get();
}

void UiInput::Reset()
{
    PointerCapture& capture = Capture();
    capture.Pressing = false;
    capture.PressTaken = false;
    capture.TakenThisFrame = false;
    capture.Pressed.Reset();
    capture.Dragged.Reset();
}
