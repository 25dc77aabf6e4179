/*
 * Runs CacheManager against an in-memory store and compares what is kept there with what its coin
 * subject reports. Coins live in two places, the store and a balance held by the subject, so the
 * tests change one and look at the other. The held balance outlives a test, which is why the
 * fixture drops it on the way in and on the way out.
 */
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
        // Dropped here so that the next reader of the balance does not get this test's coins.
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
        // Set again for each row, or a beaten best would carry over into the next one.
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
    // Subscribing delivers the current balance at once, which is why both lists start with 7.
    auto a = CacheManager::CoinSubject().Subscribe([&](const int& coins) { first.push_back(coins); });
    auto b = CacheManager::CoinSubject().Subscribe([&](const int& coins) { second.push_back(coins); });

    CacheManager::SaveCoins(25);
    EXPECT_EQ(_store.GetInt("COINS"), 25);
    EXPECT_EQ(CacheManager::Coins(), 25);
    EXPECT_EQ(first, (std::vector<int>{7, 25})) << "the stored balance first, then the saved one";
    EXPECT_EQ(second, (std::vector<int>{7, 25}));
    // The lambdas refer to local vectors, so the subscriptions have to end before the test does.
    a->Dispose();
    b->Dispose();
}

TEST_F(CacheManagerTest, ACompletionKeepsBalanceLevelAndABeatenBestScoreTogetherOrNothing)
{
    _store.SetInt("COINS", 10);
    _store.SetInt("LEVEL", 3);
    _store.SetInt("BEST_SCORE", 50);
    std::vector<int> heard;
    auto observer = CacheManager::CoinSubject().Subscribe([&](const int& coins) { heard.push_back(coins); });

    _store.FailWrites("the disk is full");
    // 60 would beat the stored 50, so an unchanged best score shows that the whole completion was
    // refused.
    EXPECT_FALSE(CacheManager::SaveLevelCompleted(20, 60, 4));
    CacheManager::SaveCoins(25);
    EXPECT_EQ(CacheManager::SaveFailure(), "the disk is full");
    EXPECT_EQ(_store.GetInt("COINS"), 10);
    EXPECT_EQ(_store.GetInt("LEVEL"), 3);
    EXPECT_EQ(_store.GetInt("BEST_SCORE"), 50);
    EXPECT_EQ(CacheManager::Coins(), 10) << "a balance that was not kept is never shown";

    _store.FailWrites("");
    EXPECT_TRUE(CacheManager::SaveLevelCompleted(20, 40, 4));
    EXPECT_EQ(CacheManager::SaveFailure(), "");
    EXPECT_EQ(_store.GetInt("COINS"), 20);
    EXPECT_EQ(_store.GetInt("LEVEL"), 4);
    EXPECT_EQ(_store.GetInt("BEST_SCORE"), 50) << "40 does not beat 50";
    EXPECT_EQ(heard, (std::vector<int>{10, 20}));
    observer->Dispose();
}

TEST_F(CacheManagerTest, TheBalanceIsReadOncePerRun)
{
    // Set after the fixture's ReloadCoins and still seen: the reload only forgets the balance, and
    // the next read fetches it.
    _store.SetInt("COINS", 3);
    EXPECT_EQ(CacheManager::Coins(), 3);
    _store.SetInt("COINS", 9);
    EXPECT_EQ(CacheManager::Coins(), 3) << "Coins is the subject's value, not a read of the store";
    CacheManager::SaveLevel(2);
    EXPECT_EQ(CacheManager::GetLevel(), 2);
}
} // namespace
