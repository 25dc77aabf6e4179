#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/ListenerEvent.h"
#include "engine/ui/UiInput.h"

#include <vector>

// A button of a screen. A press and release over it (UiInput's hit test, or Click from code) clicks it, but only
// while it is interactable: its own flag set, no InputGroup above it switched off, and its object active. Its look
// comes from the images and labels on its object and below it; its rectangle is its object's (RectLayout).
//
// A click runs the calls that content authored for it ("OnClick": a list of ComponentRegistry::Call), in their
// order, and then OnClick's listeners. The authored calls come first because they are added when the template
// loads, before any code can add a listener: the listeners run in the order they were added.
class Button : public ComponentOf<Button>
{
public:
    ListenerEvent<> OnClick;
    bool Interactable = true;
    // Clicks on the press instead of on the release, and leaves the press to the game (UiInput::PointerTaken stays
    // false): a start button whose press goes on to steer.
    bool ClickOnPress = false;

    bool IsInteractable() const;
    // Pressed by the pointer and not released yet, for a pressed look.
    bool IsPressed() const;

    // Clicks the button as a press and release over it would; returns whether it was clicked.
    bool Click();

    // From waking to destruction the button is among those UiInput's hit test looks through.
    void Awake() override;
    void OnDestroy() override;
    ~Button() override;

    static void Describe(FieldSet<Button>& fields);

private:
    std::vector<ComponentRegistry::Call> _onClickCalls;
    UiInput::Room _room;
};
