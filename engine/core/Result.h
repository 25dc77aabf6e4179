#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

// The outcome of a recoverable operation (opening the store, loading content): a value, or a message that says
// what went wrong and where.
template <typename T>
class Result
{
public:
    Result(T value) : _value(std::move(value)) {}

    static Result Failure(const std::string& error)
    {
        Result result;
        result._error = error;
        return result;
    }

    bool Ok() const { return _value.has_value(); }
    explicit operator bool() const { return Ok(); }

    T& Value()
    {
        assert(Ok() && "Result::Value on a failure");
        return *_value;
    }
    const T& Value() const
    {
        assert(Ok() && "Result::Value on a failure");
        return *_value;
    }
    const std::string& Error() const { return _error; }

private:
    Result() = default;
    std::optional<T> _value;
    std::string _error;
};
