#include "engine/ui/UiPointerSource.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/UiInput.h"

PointerState UiPointerSource::Poll()
{
    const PointerState state = _source ? _source->Poll() : PointerState{};
    // The engine publishes the state again once Poll returns; the UI's listeners run before that.
    Input::SetFrameState(state);
    UiInput::Process(_engine.ActiveScene(), state);
    return state;
}
