#pragma once

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/WeakRef.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class PointerSource;

// A scene definition builds the objects of a scene; it runs at load and again at every reload.
using SceneDefinition = std::function<void(Scene&)>;

// The frame loop. One Engine is current at a time (the one constructed last and still alive); it owns the running
// scene, the clocks, timed routines and the queue of continuations resumed on the main thread.
//
// One Frame, in order: clocks; pointer input; Start of components not yet started; fixed steps (FixedUpdate of every
// component, then the physics world); Update; routines and continuations; LateUpdate; rendering; end of frame
// (destruction of marked objects, then a requested scene reload).
class Engine
{
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    Scene& ActiveScene() { return *_scene; }

    // Destroys what does not survive scene loads and builds the scene now; a later reload builds it again.
    void LoadScene(SceneDefinition definition);
    // Reloads the scene at the end of the current frame.
    void RequestSceneReload() { _reloadRequested = true; }

    // Runs one frame that took realDeltaSeconds of real time.
    void Frame(double realDeltaSeconds);
    void RunFrames(int count, double frameSeconds);

    void SetPointerSource(PointerSource* source) { _pointerSource = source; }
    // Called in the rendering step of every frame (window runs).
    void SetRenderCallback(std::function<void()> render) { _render = std::move(render); }

    // Resumes the coroutine on the main thread in the routine step of the next frame (at most once per frame). The
    // queue owns a waiting coroutine: one still queued when the engine ends is destroyed.
    void EnqueueContinuation(std::coroutine_handle<> continuation) { _continuations.push_back(continuation); }

    RoutineHandle StartRoutine(Component& owner, Routine routine);
    RoutineHandle StartRoutine(Component& owner, float seconds, std::function<void()> action);
    void StopRoutine(std::uint64_t id);
    bool IsRoutineRunning(std::uint64_t id) const;

    void DestroyLater(GameObject& object, float delaySeconds);

    // Clock state, read through Time.
    double CurrentTime() const { return _time; }
    double UnscaledTime() const { return _unscaledTime; }
    float DeltaTime() const { return _inFixedStep ? _stepFixedDeltaTime : _deltaTime; }
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    float FixedDeltaTime() const { return _fixedDeltaTime; }
    float TimeScale() const { return _timeScale; }
    float MaximumDeltaTime() const { return _maximumDeltaTime; }
    std::int64_t FrameCount() const { return _frameCount; }
    bool InFixedStep() const { return _inFixedStep; }
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    void SetFixedDeltaTime(float seconds) { _fixedDeltaTime = seconds; }
    void SetMaximumDeltaTime(float seconds) { _maximumDeltaTime = seconds; }

private:
    friend class Scene;

    struct RoutineEntry
    {
        std::uint64_t Id;
        WeakRef<Component> Owner;
        Component* OwnerAddress;
        std::coroutine_handle<Routine::promise_type> Coroutine;
        std::function<void()> Action;
        double ResumeAt;
        bool Done;
    };

    struct DelayedDestroy
    {
        WeakRef<GameObject> Object;
        double At;
    };

    void StartComponents();
    void RunFixedSteps();
    void RunRoutines();
    void EndFrame();
    void BuildScene();
    RoutineEntry* FindRoutine(std::uint64_t id);
    void OnComponentDestroyed(Component& component);
    static void RunHook(Component& component, void (Component::*hook)());

    std::unique_ptr<Scene> _scene;
    SceneDefinition _definition;
    bool _reloadRequested = false;
    PointerSource* _pointerSource = nullptr;
    std::function<void()> _render;

    double _time = 0.0;
    double _unscaledTime = 0.0;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    float _fixedDeltaTime = 0.02f;
    float _stepFixedDeltaTime = 0.02f;
    float _timeScale = 1.0f;
    float _maximumDeltaTime = 0.3333f;
    double _fixedAccumulator = 0.0;
    std::int64_t _frameCount = 0;
    bool _inFixedStep = false;

    std::uint64_t _nextRoutineId = 1;
    std::vector<RoutineEntry> _routines;
    std::vector<std::coroutine_handle<>> _continuations;
    std::vector<std::coroutine_handle<>> _runningContinuations;
    std::vector<DelayedDestroy> _delayedDestroys;
    Engine* _previous = nullptr;
};
