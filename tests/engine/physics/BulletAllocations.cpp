/*
 * Gives Bullet a malloc and free pair that counts each request and sums its size; the sum is never
 * reset, so callers subtract an earlier reading from a later one.
 */
#include "tests/engine/physics/BulletAllocations.h"

#include "tests/support/AllocationCount.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>

namespace
{
std::size_t bytes = 0;

void* CountedAlloc(std::size_t size)
{
    AllocationCount::Add();
    bytes += size;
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

std::size_t BulletAllocations::Bytes()
{
    return bytes;
}
