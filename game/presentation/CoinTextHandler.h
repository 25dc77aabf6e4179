#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "kit/core/Observer.h"

#include <cstdint>
#include <memory>

class Label;

// The label on its own object always shows the saved coin balance, redrawn whenever the balance changes.
class CoinTextHandler : public ComponentOf<CoinTextHandler>
{
public:
    // Finds the label (a missing one is reported once), shows the balance and follows the coin subject.
    void Start() override;
    // The coin subject outlives the scene: the subscription must end with the handler.
    void OnDestroy() override;

    void UpdateCoins();

    // Nothing to author: the label is the one on the handler's object.
    static void Describe(FieldSet<CoinTextHandler>& fields);

private:
    std::shared_ptr<GorvoGameKit::Core::Observer<std::int32_t>> _coinsObserver;
    WeakRef<Label> _coinsLabel;
};
