#pragma once

#include "kit/core/BehaviorSubject.h"
#include "kit/core/IBehaviorSubject.h"

#include <cstdint>
#include <string_view>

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
    // Stores the balance, then tells every coin subscriber before returning. A balance that could not be stored is
    // not announced.
    static void SaveCoins(std::int32_t coinsAmount);
    // Keeps what a completed level earns in one write: the balance, the best score when points beat it, and the
    // index of the level to play next. They are kept together or not at all; the coin subscribers hear of the new
    // balance only once it is kept. False when the write failed.
    static bool SaveLevelCompleted(std::int32_t coinsAmount, std::int32_t points, std::int32_t nextLevel);
    // Why the latest save failed, in words for the player ("the disk is full"); empty while saves succeed.
    static std::string_view SaveFailure();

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
