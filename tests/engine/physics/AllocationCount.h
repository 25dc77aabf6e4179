#pragma once

// Counts every heap allocation of this test program (the global operator new is replaced), and Bullet's own while
// they are included, so that a test can see what a steady physics step allocates.
class AllocationCount
{
public:
    static long Now();
    // Routes Bullet's allocations through the count, or back to Bullet's defaults.
    static void IncludeBullet(bool include);
};
