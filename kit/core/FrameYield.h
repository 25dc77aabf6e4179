#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

#include <type_traits>

namespace GorvoGameKit::Core
{
// `co_await FrameYield{}`: hand control back to the frame loop and resume on the main thread in the next frame. A task
// waits in the engine's continuation queue; a routine waits as it does for NextFrame.
class FrameYield
{
public:
    FrameYield() = default;
    FrameYield(const FrameYield&) = delete;
    FrameYield& operator=(const FrameYield&) = delete;
    // Destroyed while its task waits in the queue: the task's frame is going away, so the queue must forget it.
    ~FrameYield()
    {
        if (_queuedOn)
        {
            _queuedOn->CancelContinuation(_waiting);
        }
    }

    bool await_ready() const noexcept { return false; }

    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle)
    {
        if constexpr (std::is_same_v<Promise, Routine::promise_type>)
        {
            NextFrame{}.await_suspend(handle);
        }
        else
        {
            _queuedOn = &Engine::Current();
            _waiting = handle;
            _queuedOn->EnqueueContinuation(handle);
        }
    }

    void await_resume() noexcept { _queuedOn = nullptr; }

private:
    Engine* _queuedOn = nullptr;
    std::coroutine_handle<> _waiting;
};
} // namespace GorvoGameKit::Core
