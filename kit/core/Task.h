#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Routine.h"

#include <cassert>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace GorvoGameKit::Core
{
// An asynchronous operation on the main thread, written as a C++20 coroutine (`co_return`, `co_await`). It starts at
// once and runs until its first wait; waits on the frame loop (FrameYield) resume from the engine's continuation queue
// at most once per frame. The Task object is only a view of the operation: dropping it does not stop it.
//
// A task may be awaited by another task or by an engine routine, one caller at a time. A routine that awaits a task
// sleeps until the task completes and then resumes in the engine's routine step, once. When the caller is destroyed
// while it waits (a routine's component is destroyed or the routine stopped, or the awaiting task was itself ended),
// the awaited task ends with it: its frame is destroyed, which ends in turn whatever it was waiting for, and the task
// fails with an error for anyone who still looks at it. For that, whatever a task waits on must let go of it when its
// frame is destroyed: other tasks and FrameYield do; a hand-made awaiter that queues the task must do the same.
//
// An error thrown inside a task fails that task only: awaiting it (or reading Result) rethrows the error; a task
// nobody awaits keeps its error to itself.
template <typename T = void>
class Task;

namespace Detail
{
template <typename T>
struct TaskState
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> Value;
    std::exception_ptr Error;
    bool Done = false;
    // The task's own coroutine until it finishes or is destroyed.
    std::coroutine_handle<> Frame;
    // The task that awaits this one; resumed when this one completes. A routine never goes here: it watches Done.
    std::coroutine_handle<> Continuation;
};

// Ends a task whose caller went away while it waited.
template <typename T>
void EndAbandoned(TaskState<T>& state)
{
    state.Continuation = nullptr;
    if (std::coroutine_handle<> frame = std::exchange(state.Frame, nullptr))
    {
        frame.destroy();
    }
}

template <typename T>
struct TaskPromiseBase
{
    std::shared_ptr<TaskState<T>> State = std::make_shared<TaskState<T>>();

    // A task destroyed before it finished (its caller went away, or the engine ended while it waited) fails, and takes
    // a waiting caller task with it, so no frame is left behind.
    ~TaskPromiseBase()
    {
        State->Frame = nullptr;
        if (State->Done)
        {
            return;
        }
        State->Error = std::make_exception_ptr(std::runtime_error("the task was ended before it completed"));
        State->Done = true;
        if (std::coroutine_handle<> continuation = std::exchange(State->Continuation, nullptr))
        {
            continuation.destroy();
        }
    }

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter
    {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        void await_suspend(std::coroutine_handle<Promise> handle) noexcept
        {
            const std::shared_ptr<TaskState<T>> state = handle.promise().State;
            handle.destroy();
            if (std::coroutine_handle<> continuation = std::exchange(state->Continuation, nullptr))
            {
                continuation.resume();
            }
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept
    {
        State->Error = std::current_exception();
        State->Done = true;
    }
};

template <typename T>
struct TaskPromise : TaskPromiseBase<T>
{
    Task<T> get_return_object();
    template <typename U>
    void return_value(U&& value)
    {
        this->State->Value.emplace(std::forward<U>(value));
        this->State->Done = true;
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void>
{
    Task<void> get_return_object();
    void return_void()
    {
        State->Value.emplace(true);
        State->Done = true;
    }
};

// One `co_await` of a task. It lives in the caller's frame, so when that frame is destroyed while it waits here, its
// destructor is where the awaited task learns that nobody will take its result.
template <typename T>
class TaskAwaiter
{
public:
    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : _state(std::move(state)) {}
    TaskAwaiter(const TaskAwaiter&) = delete;
    TaskAwaiter& operator=(const TaskAwaiter&) = delete;
    ~TaskAwaiter()
    {
        if (_waiting)
        {
            EndAbandoned(*_state);
        }
    }

    bool await_ready() const noexcept { return _state->Done; }

    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> awaiting)
    {
        if constexpr (std::is_same_v<Promise, Routine::promise_type>)
        {
            // The engine resumes its routines itself, in its routine step; resuming one from here could run it while
            // its component is inactive or after it was stopped.
            _routine = &awaiting.promise();
            _routine->ResumeWhenSet = &_state->Done;
        }
        else
        {
            assert(!_state->Continuation && "a Task is awaited by one caller at a time");
            _state->Continuation = awaiting;
        }
        _waiting = true;
    }

    auto await_resume()
    {
        _waiting = false;
        if (_routine)
        {
            _routine->ResumeWhenSet = nullptr;
        }
        if (_state->Error)
        {
            std::rethrow_exception(_state->Error);
        }
        if constexpr (!std::is_void_v<T>)
        {
            return *_state->Value;
        }
    }

private:
    std::shared_ptr<TaskState<T>> _state;
    Routine::promise_type* _routine = nullptr;
    bool _waiting = false;
};
} // namespace Detail

template <typename T>
class Task
{
public:
    using promise_type = Detail::TaskPromise<T>;

    explicit Task(std::shared_ptr<Detail::TaskState<T>> state) : _state(std::move(state)) {}

    // A task that has already completed with value.
    template <typename U = T>
    static Task FromResult(U value)
    {
        static_assert(!std::is_void_v<T>, "a Task<void> has no result");
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->Value.emplace(std::move(value));
        state->Done = true;
        return Task(std::move(state));
    }

    bool IsCompleted() const { return _state->Done; }
    bool IsFaulted() const { return _state->Done && _state->Error != nullptr; }
    std::exception_ptr Error() const { return _state->Error; }

    // The result of a completed task; rethrows its error.
    decltype(auto) Result() const
    {
        assert(_state->Done && "Task::Result before the task completed");
        if (_state->Error)
        {
            std::rethrow_exception(_state->Error);
        }
        if constexpr (!std::is_void_v<T>)
        {
            return static_cast<const T&>(*_state->Value);
        }
    }

    Detail::TaskAwaiter<T> operator co_await() const { return Detail::TaskAwaiter<T>(_state); }

private:
    std::shared_ptr<Detail::TaskState<T>> _state;
};

namespace Detail
{
template <typename T>
Task<T> TaskPromise<T>::get_return_object()
{
    this->State->Frame = std::coroutine_handle<TaskPromise>::from_promise(*this);
    return Task<T>(this->State);
}

inline Task<void> TaskPromise<void>::get_return_object()
{
    State->Frame = std::coroutine_handle<TaskPromise>::from_promise(*this);
    return Task<void>(State);
}
} // namespace Detail
} // namespace GorvoGameKit::Core
