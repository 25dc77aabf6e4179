#pragma once

#include <stdexcept>

namespace GorvoGameKit::Core
{

// Raised by a walk over a collection when one of the callbacks it made changed that collection. The walk stops after
// that callback; whatever it had done before stays done.
class CollectionModifiedError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace GorvoGameKit::Core
