/*
 * Keeps a label in step with the coin balance held by CacheManager. A change arrives through the
 * subscription made in Start and becomes a tween in CountTo, and each tween step ends in Show,
 * which records the number as well as drawing it. That record is where the next count starts, so
 * an interrupted count goes on without a jump.
 */
#include "game/presentation/CoinTextHandler.h"

#include "engine/tween/Tween.h"
#include "game/core/CacheManager.h"
#include "game/presentation/AuthoringError.h"
#include "game/presentation/LabelText.h"

#include <cmath>

void CoinTextHandler::Start()
{
    _coinsLabel = GetGameObject().GetComponent<Label>();
    if (!_coinsLabel)
    {
        AuthoringError::Report(*this, "CoinTextHandler", "no Label on its object; no balance is shown");
    }
    UpdateCoins();
    _coinsObserver = CacheManager::CoinSubject().Subscribe([this](const std::int32_t& coins) { CountTo(coins); });
}

void CoinTextHandler::OnDestroy()
{
    DisposeAndClear(_coinsObserver);
}

void CoinTextHandler::UpdateCoins()
{
    _count.Stop();
    Show(CacheManager::Coins());
}

void CoinTextHandler::CountTo(std::int32_t coins)
{
    _count.Stop();
    const std::int32_t from = _shownCoins;
    // The share of the way, not the number itself: a float holds balances beyond 2^24 only roughly.
    _count = Tween::Value(*this, 0.0f, 1.0f, CountDuration,
                          [this, from, coins](float share)
                          {
                              // From 100 to 250, a share of 0.5 gives a step of 75 and shows 175;
                              // a share of 1 lands exactly on coins.
                              const double step = std::round((double(coins) - double(from)) * double(share));
                              Show(static_cast<std::int32_t>(double(from) + step));
                          });
}

void CoinTextHandler::Show(std::int32_t coins)
{
    _shownCoins = coins;
    LabelText::Set(_coinsLabel.Get(), "{}", coins);
}

void CoinTextHandler::Describe(FieldSet<CoinTextHandler>& /*fields*/) {}
