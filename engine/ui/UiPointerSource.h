#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/PointerSource.h"
#include "engine/core/WeakRef.h"

#include <limits>

class Engine;

// Hands each frame's pointer to the UI: set it as the engine's pointer source in place of the source it wraps (the
// window, a built-in player). Each Poll publishes the wrapped source's state to Input and runs UiInput on the
// engine's scene with it, which is after the frame's clocks and before any Start or Update, so click and slider
// listeners see the frame's pointer, and an Update already knows whether the UI took it. Listeners added by a Start
// miss a click in the very frame that starts them.
//
// A press belongs to the scene it began in. After a scene load the new scene sees no press until the pointer has been
// left alone for ScenePressDelay seconds of real time: a press held across the load, or one that goes down before
// then (the second tap of a quick double tap on NEXT, aimed at the screen before), is hidden from Input and the UI,
// release included, and each such tap pushes the moment back. The first scene the source sees takes presses at once.
class UiPointerSource : public PointerSource
{
public:
    static constexpr double ScenePressDelay = 0.25;

    // A null source stands for a pointer that never moves or presses.
    UiPointerSource(Engine& engine, PointerSource* source) : _engine(engine), _source(source) {}

    PointerState Poll() override;

private:
    // Notices a scene load: the scene's first root object that does not survive loads stands for the scene.
    void NoteScene(const PointerState& state);
    // The state with the presses of an earlier scene taken out.
    PointerState OwnScenePress(PointerState state);

    Engine& _engine;
    PointerSource* _source;
    WeakRef<GameObject> _sceneMarker;
    bool _sceneSeen = false;
    // The press in progress began in an earlier scene.
    bool _stale = false;
    // Real time from which a new press counts in the current scene.
    double _takesPressesFrom = -std::numeric_limits<double>::infinity();
};
