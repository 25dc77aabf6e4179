#include "game/core/CacheManager.h"

#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CacheManagerTest : public ::testing::Test
{
protected:
    CacheManagerTest()
    {
        Prefs::Use(&_store);
        CacheManager::ReloadCoins();
    }
    ~CacheManagerTest() override
    {
        CacheManager::ReloadCoins();
        Prefs::Use(nullptr);
    }

    MemoryStore _store;
};

TEST_F(CacheManagerTest, AFirstStartReadsZeroEverywhere)
{
    EXPECT_EQ(CacheManager::GetLevel(), 0);
    EXPECT_EQ(CacheManager::Coins(), 0);
    EXPECT_EQ(CacheManager::GetBestScore(), 0);
    EXPECT_FALSE(_store.HasKey("COINS")) << "reading writes nothing";
}

TEST_F(CacheManagerTest, TheBestScoreIsWrittenOnlyWhenBeaten)
{
    // columns: points offered against a stored best of 40, stored best afterwards
    const int rows[][2] = {{39, 40}, {40, 40}, {41, 41}};
    for (const auto& [points, bestAfter] : rows)
    {
        _store.SetInt("BEST_SCORE", 40);
        CacheManager::SaveBestScoreIfNeeded(points);
        EXPECT_EQ(_store.GetInt("BEST_SCORE"), bestAfter) << points;
    }
}

TEST_F(CacheManagerTest, SavedCoinsReachTheStoreAndEverySubscriberBeforeTheCallReturns)
{
    _store.SetInt("COINS", 7);
    CacheManager::ReloadCoins();
    std::vector<int> first;
    std::vector<int> second;
    auto a = CacheManager::CoinSubject().Subscribe([&](const int& coins) { first.push_back(coins); });
    auto b = CacheManager::CoinSubject().Subscribe([&](const int& coins) { second.push_back(coins); });

    CacheManager::SaveCoins(25);
    EXPECT_EQ(_store.GetInt("COINS"), 25);
    EXPECT_EQ(CacheManager::Coins(), 25);
    EXPECT_EQ(first, (std::vector<int>{7, 25})) << "the stored balance first, then the saved one";
    EXPECT_EQ(second, (std::vector<int>{7, 25}));
    a->Dispose();
    b->Dispose();
}

TEST_F(CacheManagerTest, TheBalanceIsReadOncePerRun)
{
    _store.SetInt("COINS", 3);
    EXPECT_EQ(CacheManager::Coins(), 3);
    _store.SetInt("COINS", 9);
    EXPECT_EQ(CacheManager::Coins(), 3) << "Coins is the subject's value, not a read of the store";
    CacheManager::SaveLevel(2);
    EXPECT_EQ(CacheManager::GetLevel(), 2);
}
} // namespace
