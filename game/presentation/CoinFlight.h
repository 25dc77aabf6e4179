#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "kit/core/Observer.h"

#include <cstdint>
#include <memory>
#include <vector>

class RectLayout;

// Coin images that fly from the screen that paid to the coin counter when the balance rises: each of _coins, a
// little after the one before, leaves the first of _origins on the screen and lands on _target, all within
// Duration seconds of game time, while the counter counts up. A rise while no origin is on the screen (the
// completion pays a frame before its screen opens) waits up to WaitForOrigin seconds for one.
class CoinFlight : public ComponentOf<CoinFlight>
{
public:
    static constexpr float Duration = 0.6f;
    static constexpr float WaitForOrigin = 0.5f;

    // Hides the coins and follows the coin subject.
    void Start() override;
    // The coin subject outlives the scene: the subscription must end with the component.
    void OnDestroy() override;
    // Runs only while a rise waits or coins fly.
    void Update() override;

    bool Flying() const { return _elapsed >= 0.0f; }

    static void Describe(FieldSet<CoinFlight>& fields);

private:
    void OnCoins(std::int32_t coins);
    // The first origin on the screen, or null.
    const RectLayout* ShownOrigin() const;
    // Puts coin index at share (0 to 1) of its way; hidden outside it.
    void Place(std::size_t index, float share);
    // Where a screen point in pixels lies in the coins' parent, as an anchor there.
    Vector2 AnchorOf(const RectLayout& coin, Vector2 pixels) const;

    std::vector<WeakRef<RectLayout>> _origins;
    WeakRef<RectLayout> _target;
    std::vector<WeakRef<RectLayout>> _coins;
    std::shared_ptr<GorvoGameKit::Core::Observer<std::int32_t>> _coinsObserver;
    std::int32_t _lastCoins = 0;
    Vector2 _from{0.0f};
    // Seconds since the flight began; negative while none flies.
    float _elapsed = -1.0f;
    // Seconds a rise has waited for an origin; negative while none waits.
    float _waiting = -1.0f;
};
