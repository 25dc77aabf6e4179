/*
 * Registers three animation component types with the ComponentRegistry, each under the name by
 * which content asks for it.
 */
#include "engine/animation/AnimationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/TrailRenderer.h"
#include "engine/core/ComponentRegistry.h"

void AnimationComponents::Register()
{
    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
}
