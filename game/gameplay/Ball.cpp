#include "game/gameplay/Ball.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"

namespace
{
void SetShown(const WeakRef<GameObject>& object, bool shown)
{
    if (object)
    {
        object->SetActive(shown);
    }
}
} // namespace

void Ball::UpdateTheme(LevelTheme levelTheme)
{
    switch (levelTheme)
    {
    case LevelTheme::Normal:
        SetShown(_normalMesh, true);
        SetShown(_fruitMesh, false);
        return;
    case LevelTheme::Fruit:
        SetShown(_normalMesh, false);
        SetShown(_fruitMesh, true);
        return;
    }
    Log::Error("Unhandled Theme");
}

void Ball::FinalShoot(FinalMultiplier finalMultiplier)
{
    _finalSpeed = SpeedForFinalMultiplier(finalMultiplier);
    const Template* effect = Services::Instance()->GameSettings().FinalBallMaxMultiplierEffectTemplate;
    if (finalMultiplier == FinalMultiplier::X5 && effect)
    {
        GameObject::Instantiate(*effect, GetTransform());
    }
}

float Ball::SpeedForFinalMultiplier(FinalMultiplier finalMultiplier)
{
    const float speed = Services::Instance()->GameSettings().FinalBallSpeed;
    switch (finalMultiplier)
    {
    case FinalMultiplier::X1:
    case FinalMultiplier::X2:
    case FinalMultiplier::X3:
    case FinalMultiplier::X4:
    case FinalMultiplier::X5:
        return static_cast<float>(finalMultiplier) * speed;
    }
    Log::Error("Unexpected roulette value");
    return speed;
}

void Ball::Describe(FieldSet<Ball>& fields)
{
    fields.Field("_normalMesh", &Ball::_normalMesh);
    fields.Field("_fruitMesh", &Ball::_fruitMesh);
}
