#pragma once

#include <cassert>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace GorvoGameKit::Core
{
// An asynchronous operation on the main thread, written as a C++20 coroutine (`co_return`, `co_await`). It starts at
// once and runs until its first wait; waits on the frame loop (FrameYield) resume from the engine's continuation queue
// at most once per frame. The Task object is only a view of the operation: dropping it does not stop it.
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
    std::coroutine_handle<> Continuation;
};

template <typename T>
struct TaskPromiseBase
{
    std::shared_ptr<TaskState<T>> State = std::make_shared<TaskState<T>>();

    // A task that can never finish (its frame is destroyed while it waits) takes its waiting caller with it, so no
    // frame is left behind.
    ~TaskPromiseBase()
    {
        if (!State->Done && State->Continuation)
        {
            std::exchange(State->Continuation, nullptr).destroy();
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

    bool await_ready() const noexcept { return _state->Done; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        assert(!_state->Continuation && "a Task is awaited by one caller at a time");
        _state->Continuation = awaiting;
    }
    auto await_resume() const
    {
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
    std::shared_ptr<Detail::TaskState<T>> _state;
};

namespace Detail
{
template <typename T>
Task<T> TaskPromise<T>::get_return_object()
{
    return Task<T>(this->State);
}

inline Task<void> TaskPromise<void>::get_return_object()
{
    return Task<void>(State);
}
} // namespace Detail
} // namespace GorvoGameKit::Core
