#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

class RectLayout;

// A bar on the HUD that fills as the ball goes down the road: _fill's right anchor runs from its left one (at the
// ball's start) to 1 (at the final area), never back. With no ball or no final area it stays empty.
class LevelProgressBar : public ComponentOf<LevelProgressBar>
{
public:
    // The share of the road behind the ball, from 0 to 1.
    float Progress() const { return _progress; }

    void Start() override;
    void Update() override;

    static void Describe(FieldSet<LevelProgressBar>& fields);

private:
    WeakRef<RectLayout> _fill;
    float _startZ = 0.0f;
    float _endZ = 0.0f;
    float _progress = 0.0f;
};
