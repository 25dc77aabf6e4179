/*
 * Keeps the player's progress in the persistent store and mirrors the coin balance in a subject
 * created on first use. Balance reads come from that subject, while best score and level are read
 * from the store each time. Saves write first and publish the new balance only after the write
 * succeeds, so subscribers never hear of coins that were not kept.
 */
#include "game/core/CacheManager.h"

#include "engine/platform/PersistentStore.h"
#include "engine/platform/Prefs.h"

#include <memory>

using GorvoGameKit::Core::BehaviorSubject;
using GorvoGameKit::Core::IBehaviorSubject;

namespace
{
std::unique_ptr<BehaviorSubject<std::int32_t>>& CoinsSlot()
{
    // Held by pointer so that ReloadCoins can empty it and the next use builds a new subject.
    static std::unique_ptr<BehaviorSubject<std::int32_t>> coinsSubject;
    return coinsSubject;
}
} // namespace

BehaviorSubject<std::int32_t>& CacheManager::CoinsSubject()
{
    std::unique_ptr<BehaviorSubject<std::int32_t>>& slot = CoinsSlot();
    if (!slot)
    {
        slot = std::make_unique<BehaviorSubject<std::int32_t>>(Prefs::Store().GetInt(COINSKEY, 0));
    }
    return *slot;
}

IBehaviorSubject<std::int32_t>& CacheManager::CoinSubject()
{
    return CoinsSubject();
}

std::int32_t CacheManager::Coins()
{
    return CoinsSubject().Value();
}

void CacheManager::SaveCoins(std::int32_t coinsAmount)
{
    // Taken before the write, so that a subject created here starts from the old balance.
    BehaviorSubject<std::int32_t>& subject = CoinsSubject();
    Prefs::Store().SetInt(COINSKEY, coinsAmount);
    if (Prefs::Store().SaveFailure().empty())
    {
        subject.Submit(coinsAmount);
    }
}

bool CacheManager::SaveLevelCompleted(std::int32_t coinsAmount, std::int32_t points, std::int32_t nextLevel)
{
    BehaviorSubject<std::int32_t>& subject = CoinsSubject();
    const PersistentStore::Entry entries[] = {{COINSKEY, coinsAmount}, {LEVELKEY, nextLevel}, {BESTSCOREKEY, points}};
    // The best score goes last, so that leaving it out when it is not beaten keeps the others.
    const std::size_t count = points > GetBestScore() ? 3 : 2;
    // With a stored best of 120, 150 points write three entries and 120 points write two.
    if (!Prefs::Store().SetInts({entries, count}))
    {
        return false;
    }
    subject.Submit(coinsAmount);
    return true;
}

std::string_view CacheManager::SaveFailure()
{
    return Prefs::Store().SaveFailure();
}

PersistentStore& CacheManager::Store()
{
    // The balance is read once per run, on the first use of any operation, so every operation goes through here.
    CoinsSubject();
    return Prefs::Store();
}

std::int32_t CacheManager::GetBestScore()
{
    return Store().GetInt(BESTSCOREKEY, 0);
}

void CacheManager::SaveBestScoreIfNeeded(std::int32_t points)
{
    if (points > GetBestScore())
    {
        Store().SetInt(BESTSCOREKEY, points);
    }
}

std::int32_t CacheManager::GetLevel()
{
    return Store().GetInt(LEVELKEY, 0);
}

void CacheManager::SaveLevel(std::int32_t level)
{
    Store().SetInt(LEVELKEY, level);
}

void CacheManager::ReloadCoins()
{
    // Destroys the subject, so a reference obtained earlier from CoinSubject must not be used
    // afterwards.
    CoinsSlot().reset();
}
