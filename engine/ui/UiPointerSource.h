#pragma once

#include "engine/core/PointerSource.h"

class Engine;

// Hands each frame's pointer to the UI: set it as the engine's pointer source in place of the source it wraps (the
// window, a built-in player). Each Poll publishes the wrapped source's state to Input and runs UiInput on the
// engine's scene with it, which is after the frame's clocks and before any Start or Update, so click and slider
// listeners see the frame's pointer, and an Update already knows whether the UI took it. Listeners added by a Start
// miss a click in the very frame that starts them.
class UiPointerSource : public PointerSource
{
public:
    // A null source stands for a pointer that never moves or presses.
    UiPointerSource(Engine& engine, PointerSource* source) : _engine(engine), _source(source) {}

    PointerState Poll() override;

private:
    Engine& _engine;
    PointerSource* _source;
};
