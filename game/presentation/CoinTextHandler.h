#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenHandle.h"
#include "kit/core/Observer.h"

#include <cstdint>
#include <memory>

class Label;

// The label on its own object shows the saved coin balance: the balance on the first frame, and on every change of
// the balance a short count from the number shown up (or down) to the new one.
class CoinTextHandler : public ComponentOf<CoinTextHandler>
{
public:
    // Seconds of game time a count to a new balance takes.
    static constexpr float CountDuration = 0.6f;

    // Finds the label (a missing one is reported once), shows the balance and follows the coin subject.
    void Start() override;
    // The coin subject outlives the scene: the subscription must end with the handler.
    void OnDestroy() override;

    // Shows the balance at once, ending a count in progress.
    void UpdateCoins();

    // Nothing to author: the label is the one on the handler's object.
    static void Describe(FieldSet<CoinTextHandler>& fields);

private:
    // Counts from the number shown to coins; a count in progress gives way to it where it is.
    void CountTo(std::int32_t coins);
    void Show(std::int32_t coins);

    std::shared_ptr<GorvoGameKit::Core::Observer<std::int32_t>> _coinsObserver;
    WeakRef<Label> _coinsLabel;
    std::int32_t _shownCoins = 0;
    TweenHandle _count;
};
