#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/PointerSource.h"

class Button;
class Component;
class Scene;
class Slider;

// The UI's share of the primary pointer, processed once per frame with that frame's pointer state (UiPointerSource
// does it before any Start or Update). A press lands on the topmost button or slider under the pointer: screens from
// the top of the drawing order down, and within a screen the object drawn last first. A press and a release over the
// same interactable button click it, also when both come in one frame; a release over another button, or over none,
// clicks nothing; a button set to ClickOnPress clicks on the press and leaves the press to the game. A press on an
// interactable slider sets its value from the pointer's x and goes on setting it while
// the pointer is held, the release included. A button or slider that cannot be used (not interactable, or below an
// InputGroup that is not) still takes the press, so nothing drawn beneath it reacts; texts and images let the
// pointer through.
class UiInput
{
public:
    static void Process(Scene& scene, const PointerState& pointer);

    // Whether this frame's press began on a button or slider: true from the frame of that press to the frame of its
    // release, both included, so the game can leave alone a drag that began on the UI.
    static bool PointerTaken();
    // The button held down by the current press, or null.
    static const Button* PressedButton();
    // The slider the current press is dragging, or null.
    static const Slider* DraggedSlider();

    // The topmost button or slider at a point in pixels, usable or not; null when there is none.
    static Component* HitTest(const Scene& scene, const Vector2& point);

    // Forgets the press in progress: what it pressed or dragged is released without a click.
    static void Reset();

    // The buttons and sliders that have woken and are not destroyed: the hit test looks through these alone, so that
    // a press costs nothing for the texts and images of the screens. Joining twice or leaving unlisted is harmless.
    static void Join(Component& interactable);
    static void Leave(Component& interactable);

    // Held by every button and slider: the list keeps room for every one that exists, so that one made with a scene
    // and woken in play (a screen shown for the first time) never grows it.
    class Room
    {
    public:
        Room();
        Room(const Room& other);
        Room& operator=(const Room&) { return *this; }
        ~Room();
    };

private:
    static void Press(Scene& scene, const Vector2& point);
    static void Release(Scene& scene, const Vector2& point);
    static void Drag(const Vector2& point);
};
