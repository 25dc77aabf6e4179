#include "engine/ui/Button.h"

#include "engine/ui/InputGroup.h"
#include "engine/ui/UiInput.h"

bool Button::IsInteractable() const
{
    return Interactable && IsActiveAndEnabled() && InputGroup::AllowsInteraction(GetGameObject());
}

bool Button::IsPressed() const
{
    return UiInput::PressedButton() == this;
}

bool Button::Click()
{
    if (!IsInteractable())
    {
        return false;
    }
    OnClick.Invoke();
    return true;
}

void Button::Describe(FieldSet<Button>& fields)
{
    fields.Field("Interactable", &Button::Interactable);
}
