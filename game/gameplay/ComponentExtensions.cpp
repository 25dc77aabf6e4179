/*
 * Spawns template copies at a transform's world pose; the component variant forwards its own
 * transform to the general one, which does the null checks.
 */
#include "game/gameplay/ComponentExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

GameObject* ComponentExtensions::InstantiateAtCurrentTransform(const Component& behaviour,
                                                               const Template* effectTemplate)
{
    // The address of a reference is not null, so only an absent template gives null here.
    return InstantiateAtTransform(behaviour, effectTemplate, &behaviour.GetTransform());
}

GameObject* ComponentExtensions::InstantiateAtTransform(const Component& /*behaviour*/, const Template* effectTemplate,
                                                        const Transform* refTransform)
{
    if (!effectTemplate || !refTransform)
    {
        return nullptr;
    }
    return &GameObject::Instantiate(*effectTemplate, refTransform->Position(), refTransform->Rotation());
}
