#include "tests/engine/physics/BulletAllocations.h"

#include "tests/support/AllocationCount.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>

namespace
{
void* CountedAlloc(std::size_t size)
{
    AllocationCount::Add();
    return std::malloc(size);
}

void Free(void* memory)
{
    std::free(memory);
}
} // namespace

void BulletAllocations::Include(bool include)
{
    if (include)
    {
        btAlignedAllocSetCustom(CountedAlloc, Free);
    }
    else
    {
        btAlignedAllocSetCustom(nullptr, nullptr);
    }
}
