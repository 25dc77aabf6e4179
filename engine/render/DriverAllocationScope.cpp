/*
 * Under AddressSanitizer, pairs a leak-check disable with an enable over the object's lifetime and
 * pins loaded libraries; in other builds the same functions are empty.
 */
#include "engine/render/DriverAllocationScope.h"

#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
#include <dlfcn.h>
#include <link.h>
#include <sanitizer/lsan_interface.h>

DriverAllocationScope::DriverAllocationScope()
{
    // The sanitizer counts these per thread, so scopes may nest but must end on the thread that
    // began them.
    __lsan_disable();
}

DriverAllocationScope::~DriverAllocationScope()
{
    __lsan_enable();
}

void DriverAllocationScope::KeepLibrariesLoaded()
{
    // Opening a loaded library again with RTLD_NODELETE pins it; RTLD_NOLOAD loads nothing new.
    dl_iterate_phdr(
        [](dl_phdr_info* library, std::size_t, void*)
        {
            if (library->dlpi_name && library->dlpi_name[0] != '\0')
            {
                dlopen(library->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            // A nonzero result would end the walk early.
            return 0;
        },
        nullptr);
}
#else
DriverAllocationScope::DriverAllocationScope() = default;
DriverAllocationScope::~DriverAllocationScope() = default;
void DriverAllocationScope::KeepLibrariesLoaded() {}
#endif
