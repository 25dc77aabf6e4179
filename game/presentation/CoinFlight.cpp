/*
 * Turns a rise of the coin balance into a timed flight run by two clocks, _waiting and _elapsed,
 * each off while negative. OnCoins only starts the wait and wakes Update, which looks for a shown
 * origin, starts the flight there and has Place position every coin from its own share of the way.
 * Both clocks can run together: a rise during a flight lets it go on until an origin is found,
 * then starts it over. Update idles once both are off.
 */
#include "game/presentation/CoinFlight.h"

#include "engine/core/Rect.h"
#include "engine/core/Time.h"
#include "engine/ui/RectLayout.h"
#include "game/core/CacheManager.h"
#include "game/presentation/AuthoringError.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr std::string_view Kind = "CoinFlight";
// Seconds one coin takes from the origin to the counter; the others leave evenly spread over the rest of Duration.
constexpr float CoinSeconds = 0.4f;
// How far, as a share of the parent's width, a coin's path bows out to one side or the other.
constexpr float Bow = 0.08f;

Vector2 Centre(const Rect& rect)
{
    return {rect.X + rect.Width / 2.0f, rect.Y + rect.Height / 2.0f};
}
} // namespace

void CoinFlight::Start()
{
    AuthoringError::CheckSet(_target, *this, Kind, "_target");
    for (std::size_t i = 0; i < _coins.size(); ++i)
    {
        Place(i, -1.0f);
    }
    // Noted before subscribing, so a report of the unchanged balance does not count as a rise.
    _lastCoins = CacheManager::Coins();
    SetHookIdle(UpdateHook, true);
    _coinsObserver = CacheManager::CoinSubject().Subscribe([this](const std::int32_t& coins) { OnCoins(coins); });
}

void CoinFlight::OnDestroy()
{
    DisposeAndClear(_coinsObserver);
}

void CoinFlight::OnCoins(std::int32_t coins)
{
    const bool rose = coins > _lastCoins;
    // Falls are noted too: after 50 drops to 30, a change to 40 is a rise.
    _lastCoins = coins;
    if (rose && _target && !_coins.empty())
    {
        _waiting = 0.0f;
        SetHookIdle(UpdateHook, false);
    }
}

void CoinFlight::Update()
{
    const float delta = Time::DeltaTime();
    if (_waiting >= 0.0f)
    {
        if (const RectLayout* origin = ShownOrigin())
        {
            // Only the pixel position is kept, so the flight goes on even if the origin's screen
            // closes.
            _from = Centre(origin->PixelRect());
            _elapsed = 0.0f;
            _waiting = -1.0f;
        }
        else
        {
            _waiting += delta;
            if (_waiting > WaitForOrigin)
            {
                _waiting = -1.0f;
            }
        }
    }
    if (_elapsed < 0.0f)
    {
        SetHookIdle(UpdateHook, _waiting < 0.0f);
        return;
    }
    _elapsed = std::min(_elapsed + delta, Duration);
    // With five coins the spacing is (0.6 - 0.4) / 4 = 0.05 s, so the last leaves at 0.2 s; at 0.3
    // s coin 2 has share (0.3 - 0.1) / 0.4 = 0.5. A lone coin would divide by zero, hence the 0.
    const float spacing = _coins.size() > 1 ? (Duration - CoinSeconds) / static_cast<float>(_coins.size() - 1) : 0.0f;
    for (std::size_t i = 0; i < _coins.size(); ++i)
    {
        Place(i, (_elapsed - spacing * static_cast<float>(i)) / CoinSeconds);
    }
    if (_elapsed >= Duration)
    {
        _elapsed = -1.0f;
        // A rise still waiting for an origin keeps Update awake after this flight ends.
        SetHookIdle(UpdateHook, _waiting < 0.0f);
    }
}

const RectLayout* CoinFlight::ShownOrigin() const
{
    for (const WeakRef<RectLayout>& origin : _origins)
    {
        if (origin && origin->GetGameObject().ActiveInHierarchy())
        {
            return origin.Get();
        }
    }
    return nullptr;
}

void CoinFlight::Place(std::size_t index, float share)
{
    RectLayout* coin = _coins[index].Get();
    if (!coin)
    {
        return;
    }
    GameObject& object = coin->GetGameObject();
    // A coin that has landed stays on the counter, hidden, so that the last frame of the flight ends there.
    const bool flying = share >= 0.0f && share < 1.0f;
    if (object.ActiveSelf() != flying)
    {
        object.SetActive(flying);
    }
    if (share < 0.0f || !_target)
    {
        return;
    }
    share = std::min(share, 1.0f);
    // Read anew on each call, so the coins still head for the counter if it moves during the
    // flight.
    const Vector2 to = Centre(_target->PixelRect());
    // Slow away from the panel, fast into the counter.
    const float eased = share * share;
    const Vector2 from = AnchorOf(*coin, _from);
    const Vector2 anchor = from + (AnchorOf(*coin, to) - from) * eased;
    const float side = index % 2 == 0 ? 1.0f : -1.0f;
    // The sine is about 0 at both ends, so the bow vanishes at the origin and the counter. Coins 0
    // and 1 bow 0.08 to opposite sides, coins 2 and 3 bow 0.12.
    const float bow =
        side * Bow * (1.0f + 0.5f * static_cast<float>(index / 2)) * std::sin(std::numbers::pi_v<float> * eased);
    coin->AnchorMin = coin->AnchorMax = {anchor.x + bow, anchor.y};
    coin->AnchoredPosition = {0.0f, 0.0f};
}

Vector2 CoinFlight::AnchorOf(const RectLayout& coin, Vector2 pixels) const
{
    const Transform* parent = coin.GetTransform().Parent();
    const Rect area = parent ? RectLayout::PixelRectOf(parent->GetGameObject()) : Rect{};
    // An area without size would divide by zero below; the parent's middle stands in.
    if (area.Width <= 0.0f || area.Height <= 0.0f)
    {
        return {0.5f, 0.5f};
    }
    return {(pixels.x - area.X) / area.Width, (pixels.y - area.Y) / area.Height};
}

void CoinFlight::Describe(FieldSet<CoinFlight>& fields)
{
    fields.Field("_origins", &CoinFlight::_origins);
    fields.Field("_target", &CoinFlight::_target);
    fields.Field("_coins", &CoinFlight::_coins);
}
