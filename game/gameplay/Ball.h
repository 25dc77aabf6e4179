#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "game/core/FinalMultiplier.h"
#include "game/core/LevelTheme.h"

// The player's ball: shows the mesh of the level's theme and takes the final shot's launch speed from the chosen
// multiplier.
class Ball : public ComponentOf<Ball>
{
public:
    // Normal shows the normal mesh and hides the fruit mesh, Fruit the other way round; any other value logs
    // "Unhandled Theme" and changes nothing.
    void UpdateTheme(LevelTheme levelTheme);
    // Sets the shot's speed from the multiplier; an X5 shot also attaches FinalBallMaxMultiplierEffectTemplate (when
    // set) to the ball.
    void FinalShoot(FinalMultiplier finalMultiplier);
    // FinalBallSpeed times the multiplier's factor; a value outside X1..X5 logs "Unexpected roulette value" and gives
    // FinalBallSpeed.
    static float SpeedForFinalMultiplier(FinalMultiplier finalMultiplier);

    static void Describe(FieldSet<Ball>& fields);

private:
    WeakRef<GameObject> _normalMesh;
    WeakRef<GameObject> _fruitMesh;
    float _finalSpeed = 0.0f;
};
