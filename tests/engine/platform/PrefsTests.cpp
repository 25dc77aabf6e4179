#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

TEST(PrefsTests, StoreIsTheOneInUse)
{
    MemoryStore first;
    MemoryStore second;
    Prefs::Use(&first);
    Prefs::Store().SetInt("COINS", 3);
    Prefs::Use(&second);
    Prefs::Store().SetInt("COINS", 8);
    Prefs::Use(nullptr);

    EXPECT_EQ(first.GetInt("COINS"), 3);
    EXPECT_EQ(second.GetInt("COINS"), 8);
}

TEST(PrefsTests, StoreWithoutOneInUseAssertsAndOtherwiseKeepsValuesInMemory)
{
    Prefs::Use(nullptr);
    // A debug build stops on the misuse; a release build carries on with the in-memory fallback.
    EXPECT_DEBUG_DEATH(Prefs::Store().SetInt("LEVEL", 2), "Prefs::Use");
#ifdef NDEBUG
    EXPECT_EQ(Prefs::Store().GetInt("LEVEL"), 2);
#endif
}
