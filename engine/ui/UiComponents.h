#pragma once

// Registers the UI layer's component kinds for content: Canvas, RectLayout, Label, Button, Slider, RawImage and
// InputGroup.
class UiComponents
{
public:
    static void Register();
};
