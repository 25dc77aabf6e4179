#pragma once

#include <memory>

// Base of everything a WeakRef can point at. The token dies with the object, so references to a destroyed object
// read as absent instead of dangling. A copy is a new object with a token of its own.
class LiveObject
{
public:
    LiveObject() : _token(std::make_shared<char>()) {}
    LiveObject(const LiveObject&) : LiveObject() {}
    LiveObject& operator=(const LiveObject&) = delete;
    virtual ~LiveObject() = default;

private:
    template <typename T>
    friend class WeakRef;
    std::shared_ptr<char> _token;
};
