#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/ListenerEvent.h"

// A button of a screen. A press and release over it (UiInput's hit test, or Click from code) invokes OnClick, but
// only while it is interactable: its own flag set, no InputGroup above it switched off, and its object active. Its
// look comes from the images and labels on its object and below it; its rectangle is its object's (RectLayout).
class Button : public ComponentOf<Button>
{
public:
    ListenerEvent<> OnClick;
    bool Interactable = true;

    bool IsInteractable() const;
    // Pressed by the pointer and not released yet, for a pressed look.
    bool IsPressed() const;

    // Clicks the button as a press and release over it would; returns whether OnClick was invoked.
    bool Click();

    static void Describe(FieldSet<Button>& fields);
};
