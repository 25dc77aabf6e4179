#include "engine/ui/UiInput.h"

#include "engine/core/Scene.h"
#include "engine/core/WeakRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"

#include <algorithm>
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
    // The buttons and sliders of live scenes that have woken, in no particular order; only the main thread wakes and
    // destroys them.
    std::vector<Component*> Interactables;
    // The buttons and sliders that exist: the room Interactables keeps.
    std::size_t Existing = 0;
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
    // Of the objects under the point that hold a button or slider, the one drawn last: on the screen drawn last, and
    // within it last in drawing order. An object's own button comes before its slider.
    const GameObject* top = nullptr;
    const Canvas* topScreen = nullptr;
    Component* target = nullptr;
    for (const Component* interactable : Capture().Interactables)
    {
        const GameObject& object = interactable->GetGameObject();
        if (&object == top || &object.GetScene() != &scene || !object.ActiveInHierarchy())
        {
            continue;
        }
        const Canvas* screen = Canvas::ScreenOf(object);
        if (!screen || !RectLayout::Contains(RectLayout::PixelRectOf(object), point))
        {
            continue;
        }
        if (top &&
            (screen == topScreen ? Canvas::HierarchyBefore(object, *top) : Canvas::DrawnBefore(*screen, *topScreen)))
        {
            continue;
        }
        // GetComponent passes over a component marked for destruction.
        Component* found = object.GetComponent<Button>();
        if (!found)
        {
            found = object.GetComponent<Slider>();
        }
        if (found)
        {
            top = &object;
            topScreen = screen;
            target = found;
        }
    }
    return target;
}

void UiInput::Join(Component& interactable)
{
    std::vector<Component*>& listed = Capture().Interactables;
    if (std::find(listed.begin(), listed.end(), &interactable) == listed.end())
    {
        listed.push_back(&interactable);
    }
}

void UiInput::Leave(Component& interactable)
{
    std::erase(Capture().Interactables, &interactable);
}

UiInput::Room::Room()
{
    PointerCapture& capture = Capture();
    ++capture.Existing;
    if (capture.Existing > capture.Interactables.capacity())
    {
        capture.Interactables.reserve(std::max(capture.Existing, 2 * capture.Interactables.capacity()));
    }
}

UiInput::Room::Room(const Room& /*other*/) : Room() {}

UiInput::Room::~Room()
{
    --Capture().Existing;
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
