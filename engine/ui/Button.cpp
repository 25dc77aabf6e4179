#include "engine/ui/Button.h"

bool Button::Click()
{
    if (!Interactable || !IsActiveAndEnabled())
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
