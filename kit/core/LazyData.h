#pragma once

#include "kit/core/FrameYield.h"
#include "kit/core/NullableReference.h"
#include "kit/core/Task.h"

#include <exception>
#include <utility>

namespace GorvoGameKit::Core
{

// An immutable record of data that may still be loading: loading, failed with an error, or holding a value (which
// may be an empty reference). Made only through the four factories; copies may be shared freely.
template <typename T>
class LazyData
{
public:
    static LazyData Loading() { return LazyData(true, nullptr, T{}); }
    static LazyData Error(std::exception_ptr exception) { return LazyData(false, std::move(exception), T{}); }
    static LazyData Data(T data) { return LazyData(false, nullptr, std::move(data)); }
    static LazyData Empty() { return LazyData(false, nullptr, T{}); }

    bool IsLoading() const { return _isLoading; }

    // The error the load failed with; empty unless made by Error.
    const std::exception_ptr& Exception() const { return _exception; }

    // The loaded data; T's empty value for the records that hold none.
    const T& Value() const { return _value; }

    // Neither loading nor failed, and Value is an empty reference. Never true when T is a plain value. The small i is
    // the record's established spelling.
    // NOLINTNEXTLINE(readability-identifier-naming)
    bool isEmpty() const { return !_isLoading && !_exception && IsEmptyReference(_value); }

    // Completes with Value once the record is not loading, checking once per frame. A record never changes, so one
    // made by Loading() never completes; the others complete at once (T's empty value for Error and Empty).
    Task<T> AwaitDataOrNull() const { return Await(*this); }

private:
    // Takes a copy, so the wait does not depend on the caller keeping the record alive.
    static Task<T> Await(LazyData data)
    {
        while (data.IsLoading())
        {
            co_await FrameYield{};
        }
        co_return data.Value();
    }

    LazyData(bool isLoading, std::exception_ptr exception, T value)
        : _isLoading(isLoading), _exception(std::move(exception)), _value(std::move(value))
    {
    }

    bool _isLoading;
    std::exception_ptr _exception;
    T _value;
};

} // namespace GorvoGameKit::Core
