#include "engine/ui/UiPointerSource.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/UiInput.h"

#include <algorithm>
#include <utility>

namespace
{
// The pointer's place without a press.
PointerState Hidden(const PointerState& state)
{
    PointerState hidden;
    hidden.Position = state.Position;
    return hidden;
}
} // namespace

PointerState UiPointerSource::Poll()
{
    PointerState state = _source ? _source->Poll() : PointerState{};
    NoteScene(state);
    state = OwnScenePress(state);
    // The engine publishes the state again once Poll returns; the UI's listeners run before that.
    Input::SetFrameState(state);
    UiInput::Process(_engine.ActiveScene(), state);
    return state;
}

void UiPointerSource::NoteScene(const PointerState& state)
{
    if (_sceneMarker)
    {
        return;
    }
    for (GameObject* root : _engine.ActiveScene().Roots())
    {
        if (!root->SurvivesSceneLoads())
        {
            _sceneMarker = WeakRef<GameObject>(root);
            break;
        }
    }
    if (!_sceneMarker)
    {
        return;
    }
    if (std::exchange(_sceneSeen, true))
    {
        // Nothing of a press in the old scene reaches the new one.
        UiInput::Reset();
        _takesPressesFrom = _engine.UnscaledTime() + ScenePressDelay;
        _stale = _stale || (state.IsHeld && !state.WentDown);
    }
}

PointerState UiPointerSource::OwnScenePress(PointerState state)
{
    const double now = _engine.UnscaledTime();
    if (_stale)
    {
        if (state.IsHeld && !state.WentUp)
        {
            return Hidden(state);
        }
        _stale = false;
        _takesPressesFrom = std::max(_takesPressesFrom, now + ScenePressDelay);
        if (!(state.WentDown && state.IsHeld))
        {
            return Hidden(state);
        }
        // Released and pressed again within the frame: the release was the old press's, the new press is judged on
        // its own.
        state.WentUp = false;
    }
    if (state.WentDown && now < _takesPressesFrom)
    {
        if (state.IsHeld)
        {
            _stale = true;
        }
        else
        {
            _takesPressesFrom = now + ScenePressDelay;
        }
        return Hidden(state);
    }
    return state;
}
