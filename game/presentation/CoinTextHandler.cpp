#include "game/presentation/CoinTextHandler.h"

#include "game/core/CacheManager.h"
#include "game/presentation/AuthoringError.h"
#include "game/presentation/LabelText.h"

void CoinTextHandler::Start()
{
    _coinsLabel = GetGameObject().GetComponent<Label>();
    if (!_coinsLabel)
    {
        AuthoringError::Report(*this, "CoinTextHandler", "no Label on its object; no balance is shown");
    }
    UpdateCoins();
    _coinsObserver = CacheManager::CoinSubject().Subscribe([this](const std::int32_t&) { UpdateCoins(); });
}

void CoinTextHandler::OnDestroy()
{
    DisposeAndClear(_coinsObserver);
}

void CoinTextHandler::UpdateCoins()
{
    LabelText::Set(_coinsLabel.Get(), "{}", CacheManager::Coins());
}

void CoinTextHandler::Describe(FieldSet<CoinTextHandler>& /*fields*/) {}
