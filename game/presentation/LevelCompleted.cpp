/*
 * Offers a choice between the standard coins and a reward multiplied by the roulette, and pays for
 * one of them. Until then LateUpdate redraws the larger offer from the roulette's current value.
 * Both GetStandardCoins and GetMoreCoins pay through CollectCoins, whose _collected flag stops the
 * redrawing and refuses a second payment. Only the part of a reward above CoinsPerLevel is added
 * to the balance.
 */
#include "game/presentation/LevelCompleted.h"

#include "engine/ui/InputGroup.h"
#include "game/core/CacheManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/presentation/AuthoringError.h"
#include "game/presentation/LabelText.h"
#include "game/presentation/LinearRoulette.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
constexpr std::string_view Kind = "LevelCompleted";
} // namespace

void LevelCompleted::Start()
{
    // A reward that cannot be kept is not offered: the completion's own save has just failed.
    if (!CacheManager::SaveFailure().empty())
    {
        GetGameObject().SetActive(false);
        return;
    }
    AuthoringError::CheckSet(canvasGroup, *this, Kind, "canvasGroup");
    AuthoringError::CheckSet(standardCoinsText, *this, Kind, "standardCoinsText");
    AuthoringError::CheckSet(standardCoinsButtonText, *this, Kind, "standardCoinsButtonText");
    AuthoringError::CheckSet(winRewardCoinsText, *this, Kind, "winRewardCoinsText");
    AuthoringError::CheckSet(winRewardCoinsMultiplierText, *this, Kind, "winRewardCoinsMultiplierText");
    LabelText::Set(standardCoinsText.Get(), "{}", standardCoins);
    LabelText::Set(standardCoinsButtonText.Get(), "{} is enough", standardCoins);
    if (AuthoringError::CheckSet(roulette, *this, Kind, "roulette"))
    {
        roulette->StartPointer();
    }
}

void LevelCompleted::LateUpdate()
{
    // Once a reward is taken the texts keep showing it.
    if (_collected)
    {
        return;
    }
    // Without a roulette the multiplier is 0, so the offer reads 0 and "X0".
    _shownMultiplier = roulette ? roulette->currentValue : 0;
    _shownReward = currentMoreRewardCoins();
    LabelText::Set(winRewardCoinsText.Get(), "{}", _shownReward);
    LabelText::Set(winRewardCoinsMultiplierText.Get(), "X{}", _shownMultiplier);
}

void LevelCompleted::GetStandardCoins()
{
    if (_collected)
    {
        return;
    }
    CollectCoins(standardCoins);
    onCompleteWithCoins.Invoke();
}

void LevelCompleted::GetMoreCoins()
{
    // CollectCoins makes the same check, but here it also keeps a refused call from stopping the
    // pointer and rewriting the texts.
    if (_collected || !IsActiveAndEnabled())
    {
        return;
    }
    if (roulette)
    {
        roulette->StopPointer();
    }
    // The reward of the tile the pointer stopped on, which the texts show from now on.
    const int reward = currentMoreRewardCoins();
    CollectCoins(reward);
    // CollectCoins has set _collected, so LateUpdate will not refresh the texts again; the final
    // multiplier and reward have to be written here.
    _shownMultiplier = roulette ? roulette->currentValue : 0;
    _shownReward = reward;
    LabelText::Set(winRewardCoinsText.Get(), "{}", _shownReward);
    LabelText::Set(winRewardCoinsMultiplierText.Get(), "X{}", _shownMultiplier);
}

void LevelCompleted::CollectCoins(int coins)
{
    if (_collected || !IsActiveAndEnabled())
    {
        return;
    }
    // Set before the balance is touched, so a further call made while the coins are being saved
    // returns at the check above.
    _collected = true;
    if (canvasGroup)
    {
        canvasGroup->Interactable = false;
    }
    // CoinsPerLevel is treated as already paid. If it and standardCoins were both 50, a multiplier
    // of 3 would give a reward of 150 and add 100, while the standard choice would leave 0 to pay
    // and skip the save.
    const std::int64_t unpaid = std::int64_t{coins} - Services::Instance()->GameSettings().CoinsPerLevel;
    if (unpaid > 0)
    {
        // Added in 64 bits and then capped, so a balance near the 32-bit maximum stops there
        // instead of wrapping to a negative number.
        const std::int64_t balance = std::int64_t{CacheManager::Coins()} + unpaid;
        CacheManager::SaveCoins(
            static_cast<std::int32_t>(std::min<std::int64_t>(balance, std::numeric_limits<std::int32_t>::max())));
    }
}

void LevelCompleted::ResetView()
{
    if (roulette)
    {
        roulette->StartPointer();
    }
    if (canvasGroup)
    {
        canvasGroup->Interactable = true;
    }
}

int LevelCompleted::currentMoreRewardCoins() const
{
    // Widened before the multiplication, since the product may not fit an int: 2,000,000,000 times
    // 2 is held as 4,000,000,000 and clamped to 2,147,483,647.
    const std::int64_t coins = std::int64_t{standardCoins} * (roulette ? roulette->currentValue : 0);
    return static_cast<int>(
        std::clamp<std::int64_t>(coins, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void LevelCompleted::Describe(FieldSet<LevelCompleted>& fields)
{
    fields.Field("canvasGroup", &LevelCompleted::canvasGroup);
    fields.Field("roulette", &LevelCompleted::roulette);
    fields.Field("standardCoinsText", &LevelCompleted::standardCoinsText);
    fields.Field("standardCoinsButtonText", &LevelCompleted::standardCoinsButtonText);
    fields.Field("winRewardCoinsText", &LevelCompleted::winRewardCoinsText);
    fields.Field("winRewardCoinsMultiplierText", &LevelCompleted::winRewardCoinsMultiplierText);
    fields.Field("standardCoins", &LevelCompleted::standardCoins);
    fields.Method("GetStandardCoins", &LevelCompleted::GetStandardCoins);
    fields.Method("GetMoreCoins", &LevelCompleted::GetMoreCoins);
    fields.Method("GetMoreCoinsByAds", &LevelCompleted::GetMoreCoinsByAds);
}
