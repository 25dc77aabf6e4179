/*
 * Hands out the store last passed to Use, or one shared in-memory store while that pointer is
 * null.
 */
#include "engine/platform/Prefs.h"

#include "engine/core/Log.h"
#include "engine/platform/MemoryStore.h"

#include <cassert>

namespace
{
PersistentStore* current = nullptr;
} // namespace

PersistentStore& Prefs::Store()
{
    if (current != nullptr)
    {
        return *current;
    }
    assert(false && "Prefs::Store() called before Prefs::Use() set up a store");
    static MemoryStore fallback;
    // Static like the store, so repeated calls without a set-up store log the error once.
    static bool reported = false;
    if (!reported)
    {
        Log::Error("No persistent store is set up; values are kept in memory only until the app ends");
        reported = true;
    }
    return fallback;
}

void Prefs::Use(PersistentStore* store)
{
    current = store;
}
