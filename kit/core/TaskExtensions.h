#pragma once

#include "kit/core/Task.h"

#include <type_traits>

namespace GorvoGameKit::Extensions
{
// Absorbing the errors of asynchronous operations.
class TaskExtensions
{
public:
    // Fire and forget: waits for the task in the background and drops any error it ends with, silently.
    template <typename T>
    static void Catch(Core::Task<T> task)
    {
        Absorb(std::move(task));
    }

    // The task's result when it succeeds, T's default value when it fails; the error is dropped silently.
    template <typename T>
    static Core::Task<T> CatchToNull(Core::Task<T> task)
    {
        try
        {
            if constexpr (std::is_void_v<T>)
            {
                co_await task;
            }
            else
            {
                co_return co_await task;
            }
        }
        catch (...)
        {
        }
        if constexpr (!std::is_void_v<T>)
        {
            co_return T{};
        }
    }

private:
    template <typename T>
    static Core::Task<> Absorb(Core::Task<T> task)
    {
        try
        {
            co_await task;
        }
        catch (...)
        {
        }
    }
};
} // namespace GorvoGameKit::Extensions
