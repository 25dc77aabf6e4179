#pragma once

// Registers the animation layer's component kinds (Animator, ParticleSystem) for content.
class AnimationComponents
{
public:
    static void Register();
};
