#pragma once

class PersistentStore;

// Where game code finds the current persistent store. The app sets it up at start-up; tests put in a MemoryStore.
class Prefs
{
public:
    // The store set with Use. Without one it asserts in a debug build and otherwise falls back to an in-memory
    // store, so values live only until the app ends.
    static PersistentStore& Store();

    // The store is not owned: it must outlive its use here. Pass nullptr before destroying it.
    static void Use(PersistentStore* store);
};
