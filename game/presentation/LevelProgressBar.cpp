/*
 * Turns the ball's z position into the right anchor of the fill. Start measures the z range once,
 * from the ball's position to the final area's, and each Update places the ball within that range.
 */
#include "game/presentation/LevelProgressBar.h"

#include "engine/ui/RectLayout.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"
#include "game/gameplay/Ball.h"
#include "game/level/FinalChunk.h"
#include "game/level/RoadManager.h"

#include <algorithm>

void LevelProgressBar::Start()
{
    const Services* services = Services::Instance();
    const GameManager* gameManager = services ? services->GameManager() : nullptr;
    const RoadManager* road = services ? services->RoadManager() : nullptr;
    const Ball* ball = gameManager ? gameManager->Ball() : nullptr;
    const FinalChunk* final = road ? road->GetGameObject().GetComponentInChildren<FinalChunk>() : nullptr;
    // With either one missing both ends stay 0, so the range test in Update fails and the progress
    // stays 0.
    if (ball && final)
    {
        _startZ = ball->GetTransform().Position().z;
        _endZ = final->GetTransform().Position().z;
    }
    Update();
}

void LevelProgressBar::Update()
{
    const Services* services = Services::Instance();
    const GameManager* gameManager = services ? services->GameManager() : nullptr;
    const Ball* ball = gameManager ? gameManager->Ball() : nullptr;
    // The strict comparison also keeps the division below from a zero length.
    if (ball && _endZ > _startZ)
    {
        const float along = (ball->GetTransform().Position().z - _startZ) / (_endZ - _startZ);
        // With a range of 10 to 110, a ball at 60 gives 0.5; rolling back to 40 gives 0.3, and max
        // keeps 0.5.
        _progress = std::max(_progress, std::clamp(along, 0.0f, 1.0f));
    }
    if (_fill)
    {
        // A left anchor of 0.2 at half progress gives 0.2 + 0.8 * 0.5 = 0.6.
        _fill->AnchorMax.x = _fill->AnchorMin.x + (1.0f - _fill->AnchorMin.x) * _progress;
    }
}

void LevelProgressBar::Describe(FieldSet<LevelProgressBar>& fields)
{
    fields.Field("_fill", &LevelProgressBar::_fill);
}
