#include "engine/core/Engine.h"

#include "engine/core/FloatChars.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PointerSource.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace
{
// Game time is a sum of double deltas: allow for their rounding when comparing it with a due time.
constexpr double TimeTolerance = 1e-9;

// Routine frames are kept in free lists of blocks by size, in steps of RoutineBlock bytes up to the largest class.
constexpr std::size_t RoutineBlock = 64;
constexpr std::size_t RoutineClasses = 16;
// An empty list is refilled with this many blocks at once, so that more routines of a size running at once than ever
// before (a tween started while the last is still running) seldom needs a new allocation.
constexpr std::size_t RoutineBatch = 16;

struct FreeRoutineFrame
{
    FreeRoutineFrame* Next;
};

FreeRoutineFrame*& FreeRoutineFrames(std::size_t sizeClass)
{
    static std::array<FreeRoutineFrame*, RoutineClasses> lists{};
    return lists[sizeClass];
}

std::size_t RoutineClassOf(std::size_t size)
{
    return (size + RoutineBlock - 1) / RoutineBlock - 1;
}

// Signals set it, so it is a lock-free atomic and belongs to the process, not to one engine.
std::atomic<bool> quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The decimal a float clock setting was written as: the shortest one that reads back as the same float, which is
// what fmt prints. 0.1f is 0.1000000015 in binary; five 0.02 s frames add up to 0.1, not to that.
double AsWritten(float value)
{
    double written = value;
    if (std::isfinite(value))
    {
        char text[32];
        const char* end = fmt::format_to_n(text, sizeof text, "{}", value).out;
        FloatChars::FromChars(text, end, written);
    }
    return written;
}
} // namespace

Engine::Engine() : _scene(std::make_unique<Scene>(this)), _previous(_current)
{
    _current = this;
    _routines.reserve(64);
    _delayedDestroys.reserve(64);
    _continuations.reserve(16);
    _runningContinuations.reserve(16);
}

Engine::~Engine()
{
    _scene->DestroyAllButSurvivors();
    for (GameObject* root : std::vector<GameObject*>(_scene->Roots()))
    {
        _scene->MarkForDestroy(*root);
    }
    _scene->DestroyMarked();
    for (RoutineEntry& entry : _routines)
    {
        if (entry.Coroutine)
        {
            entry.Coroutine.destroy();
        }
    }
    // Queued continuations are waiting coroutines that can no longer resume: the queue owns them. Taken out first,
    // because a frame that goes cancels its own place in the queue.
    const std::vector<std::coroutine_handle<>> queued = std::move(_continuations);
    for (std::coroutine_handle<> continuation : queued)
    {
        if (continuation)
        {
            continuation.destroy();
        }
    }
    _scene.reset();
    _current = _previous;
}

void Engine::LoadScene(SceneDefinition definition)
{
    _definition = std::move(definition);
    // The physics world goes first: it lets go of every body and collider in one pass, where objects destroyed one
    // by one would each leave it on their own (a scan of its lists and pair cache each).
    _scene->ReplacePhysicsForLoad();
    _scene->DestroyAllButSurvivors();
    BuildScene();
}

void Engine::BuildScene()
{
    _scene->BeginDefer();
    if (_definition)
    {
        _definition(*_scene);
    }
    _scene->EndDefer(nullptr);
}

void Engine::StartLoadedScene()
{
    // The reloaded scene starts as part of its load, so that its first frame costs what any other does; what its
    // Starts wait for is timed from that first frame, as if they had run in it.
    _loadWaits.FirstRoutine = _nextRoutineId;
    _loadWaits.FirstDelayedDestroy = _delayedDestroys.size();
    StartComponents();
    _loadWaits.EndRoutine = _nextRoutineId;
    _loadWaits.EndDelayedDestroy = _delayedDestroys.size();
    _loadWaitsPending = true;
}

void Engine::TimeLoadWaitsFromNow()
{
    _loadWaitsPending = false;
    const auto first = std::lower_bound(_routines.begin(), _routines.end(), _loadWaits.FirstRoutine,
                                        [](const RoutineEntry& entry, std::uint64_t id) { return entry.Id < id; });
    for (auto entry = first; entry != _routines.end() && entry->Id < _loadWaits.EndRoutine; ++entry)
    {
        if (entry->ResumeFrame >= 0)
        {
            ++entry->ResumeFrame;
        }
        else
        {
            entry->ResumeAt += _deltaTime;
        }
    }
    for (std::size_t i = _loadWaits.FirstDelayedDestroy; i < _loadWaits.EndDelayedDestroy; ++i)
    {
        _delayedDestroys[i].At += _deltaTime;
    }
}

void Engine::RunFrames(int count, double frameSeconds)
{
    for (int i = 0; i < count; ++i)
    {
        Frame(frameSeconds);
    }
}

int Engine::Run(FrameClock& clock, int count)
{
    int frames = 0;
    while (frames < count && !IsQuitRequested())
    {
        Frame(clock.Tick());
        ++frames;
    }
    quitRequested = false;
    return frames;
}

void Engine::RequestQuit() noexcept
{
    quitRequested = true;
}

bool Engine::IsQuitRequested() noexcept
{
    return quitRequested;
}

void Engine::SetTimeScale(float scale)
{
    _timeScale = scale < 0.0f ? 0.0 : AsWritten(scale);
}

void Engine::SetFixedDeltaTime(float seconds)
{
    _fixedDeltaTime = AsWritten(seconds);
}

void Engine::SetMaximumDeltaTime(float seconds)
{
    _maximumDeltaTime = AsWritten(seconds);
}

double Engine::TimeAfter(float seconds) const
{
    return _time + AsWritten(seconds);
}

bool Engine::HasReached(double time) const
{
    return _time + TimeTolerance >= time;
}

void Engine::Frame(double realDeltaSeconds)
{
    // The settings as they stand now hold for the whole frame, whatever its hooks change.
    _unscaledDeltaTime = std::clamp(realDeltaSeconds, 0.0, _maximumDeltaTime);
    _deltaTime = _unscaledDeltaTime * _timeScale;
    _frameFixedDeltaTime = _fixedDeltaTime;
    _time += _deltaTime;
    _unscaledTime += _unscaledDeltaTime;
    ++_frameCount;
    // This frame resumes what was queued before it began; what its own steps queue waits for the next one.
    _runningContinuations.swap(_continuations);
    if (_loadWaitsPending)
    {
        TimeLoadWaitsFromNow();
    }

    Input::SetFrameState(_pointerSource ? _pointerSource->Poll() : PointerState{});
    _work = {};
    StartComponents();
    RunFixedSteps();
    RunHooks<&Component::Update>(_scene->_updaters);
    RunRoutines();
    RunHooks<&Component::LateUpdate>(_scene->_lateUpdaters);
    if (_render)
    {
        _render();
    }
    EndFrame();
}

template <void (Component::*Hook)()>
void Engine::RunHooks(Scene::HookList& list)
{
    // Hooks may enable, disable and create components: the scene keeps the walk's place as the list changes. A list
    // holds only started components that are active, enabled and not idle in the hook (the scene puts them on and
    // takes them off as that changes; one made during the walk joins when it starts), so every entry is called.
    Scene::HookWalk& walk = _scene->BeginWalk(list);
    int visited = 0;
    while (walk.Next < list.size())
    {
        Component& component = *list[walk.Next++].Target;
        assert(component.IsActiveAndEnabled());
        (component.*Hook)();
        ++visited;
    }
    _work.HooksVisited += visited;
    _scene->EndWalk();
}

void Engine::StartComponents()
{
    std::vector<Component*>& pending = _scene->_toStart;
    std::sort(pending.begin(), pending.end(),
              [](const Component* a, const Component* b) { return a->_creationIndex < b->_creationIndex; });
    // Components enabled by a Start are started in the same pass.
    for (std::size_t i = 0; i < pending.size(); ++i)
    {
        Component& component = *pending[i];
        ++_work.HooksVisited;
        if (!component._started && component._enabledNotified)
        {
            // On its hook lists before Start, which may disable it or leave a hook idle.
            component._started = true;
            _scene->InsertHooks(component, ~component._idleHooks);
            component.Start();
        }
    }
    pending.clear();
}

void Engine::RunFixedSteps()
{
    const double step = _frameFixedDeltaTime;
    if (step <= 0.0)
    {
        return;
    }
    _fixedAccumulator += _deltaTime;
    while (_fixedAccumulator + TimeTolerance >= step)
    {
        _inFixedStep = true;
        RunHooks<&Component::FixedUpdate>(_scene->_fixedUpdaters);
        if (FixedStepSystem* physics = _scene->Physics())
        {
            physics->FixedStep(static_cast<float>(step));
        }
        _inFixedStep = false;
        _fixedAccumulator -= step;
    }
}

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine)
{
    // Only a live scene's components end their routines when they are destroyed.
    assert(owner.GetGameObject().GetScene().IsLive() && "routines run on components of the running scene");
    const std::uint64_t id = _nextRoutineId++;
    _routines.push_back({0.0, -1, nullptr, &owner, routine.Release(), id, false, {}});
    // A routine runs at once up to its first wait.
    ResumeRoutine(_routines.size() - 1);
    return RoutineHandle(id);
}

RoutineHandle Engine::StartRoutine(Component& owner, float seconds, std::function<void()> action)
{
    assert(owner.GetGameObject().GetScene().IsLive() && "routines run on components of the running scene");
    const std::uint64_t id = _nextRoutineId++;
    _routines.push_back({TimeAfter(seconds), -1, nullptr, &owner, nullptr, id, false, std::move(action)});
    return RoutineHandle(id);
}

void Engine::ResumeRoutine(std::size_t index)
{
    auto coroutine = _routines[index].Coroutine;
    coroutine.resume();
    // The list may have grown during the resume: find the entry again.
    RoutineEntry& entry = _routines[index];
    if (coroutine.done())
    {
        EndRoutine(entry);
        return;
    }
    const Routine::promise_type& promise = coroutine.promise();
    entry.ResumeAt = promise.ResumeAt;
    entry.ResumeFrame = promise.ResumeFrame;
    entry.ResumeWhenSet = promise.ResumeWhenSet;
}

void Engine::EndRoutine(RoutineEntry& entry)
{
    entry.Done = true;
    _routinesDone = true;
}

Engine::RoutineEntry* Engine::FindRoutine(std::uint64_t id)
{
    // Ids grow with the position in the list, so a binary search finds the entry.
    const auto it = std::lower_bound(_routines.begin(), _routines.end(), id,
                                     [](const RoutineEntry& entry, std::uint64_t wanted) { return entry.Id < wanted; });
    return it != _routines.end() && it->Id == id ? &*it : nullptr;
}

void Engine::StopRoutine(std::uint64_t id)
{
    if (RoutineEntry* entry = FindRoutine(id))
    {
        // Only marked: the routine may be the one running now, and its frame is destroyed after it suspends.
        EndRoutine(*entry);
    }
}

bool Engine::IsRoutineRunning(std::uint64_t id) const
{
    const RoutineEntry* entry = const_cast<Engine*>(this)->FindRoutine(id);
    return entry && !entry->Done;
}

void Engine::RunRoutines()
{
    for (std::size_t i = 0, count = _routines.size(); i < count; ++i)
    {
        RoutineEntry& entry = _routines[i];
        // A routine waits while its owner is inactive or disabled; a destroyed owner has ended its routines.
        if (entry.Done || !entry.Owner->_enabledNotified)
        {
            continue;
        }
        assert(entry.Owner->IsActiveAndEnabled());
        if (!entry.Coroutine)
        {
            if (HasReached(entry.ResumeAt))
            {
                EndRoutine(entry);
                auto action = std::move(entry.Action);
                action();
            }
        }
        else if (entry.ResumeWhenSet      ? *entry.ResumeWhenSet
                 : entry.ResumeFrame >= 0 ? _frameCount >= entry.ResumeFrame
                                          : HasReached(entry.ResumeAt))
        {
            ResumeRoutine(i);
        }
    }
    if (_routinesDone)
    {
        _routinesDone = false;
        for (RoutineEntry& entry : _routines)
        {
            if (entry.Done && entry.Coroutine)
            {
                entry.Coroutine.destroy();
                entry.Coroutine = nullptr;
            }
        }
        std::erase_if(_routines, [](const RoutineEntry& entry) { return entry.Done; });
    }

    for (std::coroutine_handle<> continuation : _runningContinuations)
    {
        // Cancelled ones are left as empty handles.
        if (continuation)
        {
            continuation.resume();
        }
    }
    _runningContinuations.clear();
}

void Engine::CancelContinuation(std::coroutine_handle<> continuation)
{
    // Emptied in place rather than erased: the running queue may be mid-walk.
    for (std::vector<std::coroutine_handle<>>* queue : {&_continuations, &_runningContinuations})
    {
        std::replace(queue->begin(), queue->end(), continuation, std::coroutine_handle<>());
    }
}

void Engine::OnComponentDestroyed(Component& component)
{
    // The component is still in memory: end its routines now so that no frame outlives it.
    for (RoutineEntry& entry : _routines)
    {
        if (entry.Owner == &component && !entry.Done)
        {
            EndRoutine(entry);
            if (entry.Coroutine)
            {
                entry.Coroutine.destroy();
                entry.Coroutine = nullptr;
            }
            entry.Action = nullptr;
        }
    }
}

void Engine::DestroyLater(GameObject& object, float delaySeconds)
{
    _delayedDestroys.push_back({WeakRef<GameObject>(object), TimeAfter(delaySeconds)});
}

void Engine::EndFrame()
{
    for (DelayedDestroy& pending : _delayedDestroys)
    {
        if (GameObject* object = pending.Object.Get(); object && HasReached(pending.At))
        {
            _scene->MarkForDestroy(*object);
            pending.Object.Reset();
        }
    }
    std::erase_if(_delayedDestroys, [](const DelayedDestroy& pending) { return !pending.Object; });
    _scene->DestroyMarked();
    if (_reloadRequested)
    {
        _reloadRequested = false;
        _scene->ReplacePhysicsForLoad();
        _scene->DestroyAllButSurvivors();
        BuildScene();
        // Copies that destroyed themselves while the new scene woke (duplicate singletons) go now, before the rest
        // start.
        _scene->DestroyMarked();
        // A run that ends with this frame never runs the new scene: its Starts wait for a frame, as they would.
        if (!IsQuitRequested())
        {
            StartLoadedScene();
        }
    }
}

void Routine::promise_type::unhandled_exception()
{
    // Game code does not throw; a throwing routine ends, and the frame loop goes on.
    try
    {
        throw;
    }
    catch (const std::exception& error)
    {
        Log::Error("A timed routine failed: {}", error.what());
    }
    catch (...)
    {
        Log::Error("A timed routine failed");
    }
}

void* Routine::promise_type::operator new(std::size_t size)
{
    const std::size_t sizeClass = RoutineClassOf(size);
    if (sizeClass >= RoutineClasses)
    {
        return ::operator new(size);
    }
    if (FreeRoutineFrame*& free = FreeRoutineFrames(sizeClass))
    {
        FreeRoutineFrame* frame = free;
        free = frame->Next;
        return frame;
    }
    // The batch is never given back: its blocks stay on the free list for the run.
    const std::size_t blockSize = (sizeClass + 1) * RoutineBlock;
    auto* batch = static_cast<std::byte*>(::operator new(RoutineBatch* blockSize));
    for (std::size_t block = 1; block < RoutineBatch; ++block)
    {
        auto* spare = reinterpret_cast<FreeRoutineFrame*>(batch + block * blockSize);
        spare->Next = FreeRoutineFrames(sizeClass);
        FreeRoutineFrames(sizeClass) = spare;
    }
    return batch;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept
{
    const std::size_t sizeClass = RoutineClassOf(size);
    if (sizeClass >= RoutineClasses)
    {
        ::operator delete(frame);
        return;
    }
    auto* block = static_cast<FreeRoutineFrame*>(frame);
    block->Next = FreeRoutineFrames(sizeClass);
    FreeRoutineFrames(sizeClass) = block;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> handle) const noexcept
{
    handle.promise().ResumeAt = Engine::Current().TimeAfter(Seconds);
    handle.promise().ResumeFrame = -1;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> handle) const noexcept
{
    handle.promise().ResumeFrame = Engine::Current().FrameCount() + 1;
}

void RoutineHandle::Stop()
{
    if (_id != 0 && Engine::HasCurrent())
    {
        Engine::Current().StopRoutine(_id);
    }
}

bool RoutineHandle::IsRunning() const
{
    return _id != 0 && Engine::HasCurrent() && Engine::Current().IsRoutineRunning(_id);
}
