#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/ListenerEvent.h"

class InputGroup;
class Label;
class LinearRoulette;

// The level-completed screen's reward panel: the standard coin reward and, following the roulette's multiplier
// every frame, the larger reward it would make. The level has paid GameSettings.CoinsPerLevel on completion; the
// panel pays the rest of what the player takes, once: the standard reward ("N is enough", GetStandardCoins) or the
// larger one that the roulette shows (GetMoreCoins, for the stop button and NEXT), so that what the screen shows as
// the reward is what the balance gains.
class LevelCompleted : public ComponentOf<LevelCompleted>
{
public:
    ListenerEvent<> onCompleteWithMoreCoins;
    // Raised when the player takes the standard reward; the scene goes on to the next level.
    ListenerEvent<> onCompleteWithCoins;

    // The standard reward texts, and the roulette starts sweeping.
    void Start() override;
    // The larger reward and its multiplier, from the roulette's current value, until a reward is taken; after the
    // frame's updates, so that the texts follow the roulette within the frame.
    void LateUpdate() override;

    // For a button: takes the standard reward and invokes onCompleteWithCoins.
    void GetStandardCoins();
    // For buttons: stops the roulette where it is and takes the larger reward as the texts show it; the panel then
    // takes no input.
    void GetMoreCoins();
    // A flow that grants a reward for watching an advertisement is not part of the game.
    void GetMoreCoinsByAds() {}
    // Takes coins as the level's whole reward, the first time only: the balance gains what the completion has not
    // paid already. Nothing while the panel is not active (a reward that could not be kept is not offered).
    void CollectCoins(int coins);
    // Sweeps the roulette again and lets the screen take input; a reward taken stays taken.
    void ResetView();

    // standardCoins times the roulette's value, held within the 32-bit range.
    int currentMoreRewardCoins() const;
    // Whether the player has taken a reward.
    bool Collected() const { return _collected; }

    static void Describe(FieldSet<LevelCompleted>& fields);

private:
    WeakRef<InputGroup> canvasGroup;
    WeakRef<LinearRoulette> roulette;
    WeakRef<Label> standardCoinsText;
    WeakRef<Label> standardCoinsButtonText;
    WeakRef<Label> winRewardCoinsText;
    WeakRef<Label> winRewardCoinsMultiplierText;
    int standardCoins = 0;
    // The multiplier and larger reward the texts show.
    int _shownMultiplier = 0;
    int _shownReward = 0;
    bool _collected = false;
};
