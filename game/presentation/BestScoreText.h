#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

// The label on its own object shows the saved best score as "BEST n" on the first frame; nothing when no level has
// been completed yet (a best score of 0).
class BestScoreText : public ComponentOf<BestScoreText>
{
public:
    void Start() override;

    static void Describe(FieldSet<BestScoreText>& /*fields*/) {}
};
