#pragma once

#include <cstddef>

// Routes Bullet's own allocations through AllocationCount while included, or back to Bullet's defaults, and adds up
// the bytes they ask for.
class BulletAllocations
{
public:
    static void Include(bool include);
    // Bytes Bullet has asked for while included, since the program started.
    static std::size_t Bytes();
};
