#pragma once

#include "kit/core/BehaviorSubject.h"
#include "kit/core/IBehaviorSubject.h"

#include <cstdint>

class PersistentStore;

// The player's saved progress in the persistent store (Prefs::Store()): coin balance, best score and current level.
// The balance is also published as a subject that lives for the whole run of the app. All static.
class CacheManager
{
public:
    static constexpr const char* COINSKEY = "COINS";
    static constexpr const char* BESTSCOREKEY = "BEST_SCORE";
    static constexpr const char* LEVELKEY = "LEVEL";

    // The balance as a subject; created on the first use of CacheManager with the stored balance. Subscribers must
    // dispose their observers when they go away: the subject outlives every scene.
    static GorvoGameKit::Core::IBehaviorSubject<std::int32_t>& CoinSubject();
    // The subject's value, not a read of the store.
    static std::int32_t Coins();
    // Stores the balance, then tells every coin subscriber before returning.
    static void SaveCoins(std::int32_t coinsAmount);

    static std::int32_t GetBestScore();
    // Stores points only when it beats the stored best score.
    static void SaveBestScoreIfNeeded(std::int32_t points);

    static std::int32_t GetLevel();
    static void SaveLevel(std::int32_t level);

    // Drops the coin subject, so that the next use reads the balance from the store again. For a store swapped at
    // run time (tests put in a fresh MemoryStore): observers of the dropped subject hear nothing more.
    static void ReloadCoins();

private:
    static PersistentStore& Store();
    static GorvoGameKit::Core::BehaviorSubject<std::int32_t>& CoinsSubject();
};
