#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/ListenerEvent.h"

class InputGroup;
class Label;
class LinearRoulette;

// The level-completed screen's reward panel: the standard coin reward and, following the roulette's multiplier
// every frame, the larger reward it would make. Announces the player's choice through its events; it credits
// nothing (GameManager has paid the level's coins already).
class LevelCompleted : public ComponentOf<LevelCompleted>
{
public:
    ListenerEvent<> onCompleteWithMoreCoins;
    ListenerEvent<> onCompleteWithCoins;

    // The standard reward texts, and the roulette starts sweeping.
    void Start() override;
    // The larger reward and its multiplier, from the roulette's current value.
    void Update() override;

    // For a button: invokes onCompleteWithCoins.
    void GetStandardCoins();
    // For buttons; a flow that grants the larger reward is not part of the game.
    void GetMoreCoins() {}
    void GetMoreCoinsByAds() {}
    void CollectCoins(int /*coins*/) {}
    // Sweeps the roulette again and lets the screen take input.
    void ResetView();

    // standardCoins times the roulette's value, held within the 32-bit range.
    int currentMoreRewardCoins() const;

    static void Describe(FieldSet<LevelCompleted>& fields);

private:
    WeakRef<InputGroup> canvasGroup;
    WeakRef<LinearRoulette> roulette;
    WeakRef<Label> standardCoinsText;
    WeakRef<Label> standardCoinsButtonText;
    WeakRef<Label> winRewardCoinsText;
    WeakRef<Label> winRewardCoinsMultiplierText;
    int standardCoins = 0;
};
