#pragma once

#include <memory>

// A per-scene system advanced once per fixed step, after every FixedUpdate of that step (the physics world).
// It delivers its own callbacks before FixedStep returns.
class FixedStepSystem
{
public:
    virtual ~FixedStepSystem() = default;
    virtual void FixedStep(float seconds) = 0;
    // At a scene load, before the old objects go: a fresh system that has taken over what belongs to objects that
    // survive the load, or null when nothing does. This one is dropped right after.
    virtual std::unique_ptr<FixedStepSystem> ForSceneLoad() = 0;
};
