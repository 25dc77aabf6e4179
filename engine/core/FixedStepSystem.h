#pragma once

// A per-scene system advanced once per fixed step, after every FixedUpdate of that step (the physics world).
// It delivers its own callbacks before FixedStep returns.
class FixedStepSystem
{
public:
    virtual ~FixedStepSystem() = default;
    virtual void FixedStep(float seconds) = 0;
};
