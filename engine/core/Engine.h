#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/WeakRef.h"

#include <cassert>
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
// (destruction of marked objects, then a requested scene reload). A reload at the end of a frame starts the new
// scene's components as part of it (and those their Starts make), unless a quit is requested, so that the new scene's
// first frame starts only what is enabled after the load; the waits those Starts begin (routines, delayed calls and
// destructions) are timed from the new scene's first frame, as if the Starts had run in it. A scene LoadScene builds
// starts in the first frame, so that what is set up between the call and that frame is there for its Starts.
//
// Clocks add up exactly: game time is a sum of double deltas, and the float settings and waits that feed it count as
// the decimals they were written as (0.1f is 0.1 s), so a wait ends on the first frame whose game time reaches its
// end and a reused wait never drifts. Clock settings changed during a frame apply from the next frame.
class Engine
{
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Inline: Time's clocks ask for the current engine many times a frame.
    static Engine& Current()
    {
        assert(_current && "Engine::Current with no engine");
        return *_current;
    }
    static bool HasCurrent() { return _current != nullptr; }

    Scene& ActiveScene() { return *_scene; }

    // Destroys what does not survive scene loads and builds the scene now (its components start in the next frame); a
    // later reload builds it again.
    void LoadScene(SceneDefinition definition);
    // Reloads the scene at the end of the current frame.
    void RequestSceneReload() { _reloadRequested = true; }

    // Runs one frame that took realDeltaSeconds of real time.
    void Frame(double realDeltaSeconds);
    void RunFrames(int count, double frameSeconds);
    // Runs frames timed by the clock until count frames have run or a quit is requested; a requested quit lets the
    // frame in progress finish and is used up. Returns the frames run.
    int Run(FrameClock& clock, int count);

    // Asks the running loop to stop at the end of the current frame (a quit signal, the window's close button). Safe
    // to call from a signal handler or another thread.
    static void RequestQuit() noexcept;
    static bool IsQuitRequested() noexcept;

    void SetPointerSource(PointerSource* source) { _pointerSource = source; }
    // Called in the rendering step of every frame (window runs).
    void SetRenderCallback(std::function<void()> render) { _render = std::move(render); }

    // Resumes the coroutine on the main thread in the routine step of the next frame (the coming one when queued
    // between frames), so a coroutine that queues itself again runs once per frame. The queue owns a waiting
    // coroutine: one still queued when the engine ends is destroyed.
    void EnqueueContinuation(std::coroutine_handle<> continuation) { _continuations.push_back(continuation); }
    // Forgets a queued coroutine whose frame is being destroyed while it waits, so that nothing resumes it.
    void CancelContinuation(std::coroutine_handle<> continuation);

    RoutineHandle StartRoutine(Component& owner, Routine routine);
    RoutineHandle StartRoutine(Component& owner, float seconds, std::function<void()> action);
    void StopRoutine(std::uint64_t id);
    bool IsRoutineRunning(std::uint64_t id) const;

    void DestroyLater(GameObject& object, float delaySeconds);

    // Clock state, read through Time.
    double CurrentTime() const { return _time; }
    double UnscaledTime() const { return _unscaledTime; }
    float DeltaTime() const { return static_cast<float>(_inFixedStep ? _frameFixedDeltaTime : _deltaTime); }
    float UnscaledDeltaTime() const { return static_cast<float>(_unscaledDeltaTime); }
    float FixedDeltaTime() const { return static_cast<float>(_fixedDeltaTime); }
    float TimeScale() const { return static_cast<float>(_timeScale); }
    float MaximumDeltaTime() const { return static_cast<float>(_maximumDeltaTime); }
    std::int64_t FrameCount() const { return _frameCount; }

    // What the latest frame's component walks looked at: the components it started and every entry of the hook lists
    // it walked (FixedUpdate per step, Update, LateUpdate).
    struct FrameWork
    {
        int HooksVisited = 0;
    };
    const FrameWork& LastFrameWork() const { return _work; }
    bool InFixedStep() const { return _inFixedStep; }
    void SetTimeScale(float scale);
    void SetFixedDeltaTime(float seconds);
    void SetMaximumDeltaTime(float seconds);

    // The game time that lies seconds of game time from now: the end of a wait started now.
    double TimeAfter(float seconds) const;
    // Whether game time has reached a moment, allowing for the rounding of the double sums that make it.
    bool HasReached(double time) const;

private:
    friend class Scene;

    // A routine or a delayed call. What the routine step reads every frame sits in the entry itself: the wait a
    // routine suspended on is copied from its promise each time it suspends, so a routine that is not due costs a
    // read of its entry and of its owner's enabled state. The owner ends its routines when it is destroyed.
    struct RoutineEntry
    {
        double ResumeAt;
        std::int64_t ResumeFrame;
        const bool* ResumeWhenSet;
        Component* Owner;
        std::coroutine_handle<Routine::promise_type> Coroutine;
        std::uint64_t Id;
        bool Done;
        std::function<void()> Action;
    };

    struct DelayedDestroy
    {
        WeakRef<GameObject> Object;
        double At;
    };

    void StartComponents();
    void StartLoadedScene();
    // Moves the waits that a load's Starts began by the first frame's delta, as if they had begun in it.
    void TimeLoadWaitsFromNow();
    void RunFixedSteps();
    void RunRoutines();
    void EndFrame();
    void BuildScene();
    RoutineEntry* FindRoutine(std::uint64_t id);
    // Resumes the routine of the entry at index, then takes its next wait or marks it done.
    void ResumeRoutine(std::size_t index);
    void EndRoutine(RoutineEntry& entry);
    void OnComponentDestroyed(Component& component);
    template <void (Component::*Hook)()>
    void RunHooks(Scene::HookList& list);

    std::unique_ptr<Scene> _scene;
    SceneDefinition _definition;
    bool _reloadRequested = false;
    PointerSource* _pointerSource = nullptr;
    std::function<void()> _render;

    // Settings hold the decimals their floats were written as; the frame's own copies are taken when it begins.
    double _time = 0.0;
    double _unscaledTime = 0.0;
    double _deltaTime = 0.0;
    double _unscaledDeltaTime = 0.0;
    double _fixedDeltaTime = 0.02;
    double _frameFixedDeltaTime = 0.02;
    double _timeScale = 1.0;
    double _maximumDeltaTime = 0.3333;
    double _fixedAccumulator = 0.0;
    std::int64_t _frameCount = 0;
    bool _inFixedStep = false;
    FrameWork _work;

    // The routines (by id) and delayed destructions (by place) that the latest load's Starts began.
    struct LoadWaits
    {
        std::uint64_t FirstRoutine = 0;
        std::uint64_t EndRoutine = 0;
        std::size_t FirstDelayedDestroy = 0;
        std::size_t EndDelayedDestroy = 0;
    };
    LoadWaits _loadWaits;
    bool _loadWaitsPending = false;

    std::uint64_t _nextRoutineId = 1;
    std::vector<RoutineEntry> _routines;
    // Some entry is done and waits to be taken off the list.
    bool _routinesDone = false;
    std::vector<std::coroutine_handle<>> _continuations;
    std::vector<std::coroutine_handle<>> _runningContinuations;
    std::vector<DelayedDestroy> _delayedDestroys;
    Engine* _previous = nullptr;
    static inline Engine* _current = nullptr;
};
