#pragma once

// Counts every heap allocation of a test program that links it (the global operator new is replaced), so that a
// test can see what a steady frame or physics step allocates. Other allocators can report theirs through Add.
class AllocationCount
{
public:
    static long Now();
    static void Add();
};
