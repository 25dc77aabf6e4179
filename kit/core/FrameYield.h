#pragma once

#include "engine/core/Engine.h"

#include <coroutine>

namespace GorvoGameKit::Core
{
// `co_await FrameYield{}` inside a Task: hand control back to the frame loop and resume on the main thread in the
// next frame, from the engine's continuation queue.
struct FrameYield
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { Engine::Current().EnqueueContinuation(handle); }
    void await_resume() const noexcept {}
};
} // namespace GorvoGameKit::Core
