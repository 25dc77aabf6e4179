#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/ListenerEvent.h"

// A button of a screen. A press and release over it (the UI layer's hit test, or Click from code) invokes OnClick,
// but only while the button is interactable and its object is active.
class Button : public ComponentOf<Button>
{
public:
    ListenerEvent<> OnClick;
    bool Interactable = true;

    // Clicks the button as a press and release over it would; returns whether OnClick was invoked.
    bool Click();

    static void Describe(FieldSet<Button>& fields);
};
