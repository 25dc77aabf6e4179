/*
 * Each call works out the answer afresh, climbing from the object itself to its root and stopping
 * at the first group that is switched off.
 */
#include "engine/ui/InputGroup.h"

bool InputGroup::AllowsInteraction(const GameObject& object)
{
    for (const Transform* walk = &object.GetTransform(); walk; walk = walk->Parent())
    {
        if (const InputGroup* group = walk->GetGameObject().GetComponent<InputGroup>(); group && !group->Interactable)
        {
            return false;
        }
    }
    return true;
}

void InputGroup::Describe(FieldSet<InputGroup>& fields)
{
    fields.Field("Interactable", &InputGroup::Interactable);
}
