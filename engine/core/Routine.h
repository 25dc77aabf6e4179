#pragma once

#include "engine/core/Coroutine.h"

#include <cstddef>
#include <cstdint>

// A timed routine: a C++20 coroutine run by the engine on the scaled game clock. Inside it, `co_await
// WaitForSeconds{s}` resumes in the first frame whose game time has reached the moment of the wait plus s, and
// `co_await NextFrame{}` resumes in the next frame. Start it with Component::StartRoutine.
class Routine
{
public:
    struct promise_type
    {
        double ResumeAt = 0.0;
        std::int64_t ResumeFrame = -1;
        // Set while the routine awaits an operation that ends off the clocks (a task): it sleeps until the flag reads
        // true and then resumes in the next routine step. The awaiter that sets it keeps the flag alive.
        const bool* ResumeWhenSet = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Frames come from free lists of blocks kept for the whole run (main thread only), so that a routine started
        // in a steady frame allocates nothing once one of its size has run before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    explicit Routine(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (_handle)
        {
            _handle.destroy();
        }
    }

    // Hands the coroutine to the engine, which destroys it when it ends.
    std::coroutine_handle<promise_type> Release()
    {
        auto handle = _handle;
        _handle = nullptr;
        return handle;
    }

private:
    std::coroutine_handle<promise_type> _handle;
};

// A wait of game seconds; a prepared wait can be kept in a field and awaited again and again.
struct WaitForSeconds
{
    float Seconds = 0.0f;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> handle) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes the routine in the next frame.
struct NextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> handle) const noexcept;
    void await_resume() const noexcept {}
};

// Names a started routine. Stopping it ends the routine before its next step; stopping one that has already finished,
// or one whose component is gone, does nothing.
class RoutineHandle
{
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : _id(id) {}

    void Stop();
    bool IsRunning() const;
    explicit operator bool() const { return _id != 0; }

private:
    std::uint64_t _id = 0;
};
