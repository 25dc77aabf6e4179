#pragma once

// Keeps LeakSanitizer (in sanitized builds; nothing otherwise) from tripping over the GL driver, which is not ours to
// check. The driver keeps memory from its start in libraries that SDL unloads at shutdown: the sanitizer then no
// longer sees that memory held and reports it as leaked, and it scans the unloaded libraries' stale thread-local
// blocks, which crashes it.
class DriverAllocationScope
{
public:
    // While alive, what this thread allocates is left out of leak reports.
    DriverAllocationScope();
    ~DriverAllocationScope();
    DriverAllocationScope(const DriverAllocationScope&) = delete;
    DriverAllocationScope& operator=(const DriverAllocationScope&) = delete;

    // Keeps every library loaded so far in memory until the process ends; call once the driver has started.
    static void KeepLibrariesLoaded();
};
