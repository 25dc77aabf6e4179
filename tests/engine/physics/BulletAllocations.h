#pragma once

// Routes Bullet's own allocations through AllocationCount while included, or back to Bullet's defaults.
class BulletAllocations
{
public:
    static void Include(bool include);
};
