/*
 * A button joins UiInput on waking and leaves it on destruction, while Click checks the conditions
 * for use and runs the authored calls and the listeners. Describe fills those calls from JSON and
 * passes their targets through the map when a button is cloned.
 */
#include "engine/ui/Button.h"

#include "engine/ui/InputGroup.h"
#include "engine/ui/UiInput.h"

#include <fmt/format.h>

void Button::Awake()
{
    UiInput::Join(*this);
}

void Button::OnDestroy()
{
    UiInput::Leave(*this);
}

Button::~Button()
{
    // The destructor leaves as well, so Leave is called a second time after OnDestroy, and also
    // for a button that did not wake.
    UiInput::Leave(*this);
}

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
    for (const ComponentRegistry::Call& call : _onClickCalls)
    {
        call.Run();
    }
    OnClick.Invoke();
    return true;
}

void Button::Describe(FieldSet<Button>& fields)
{
    fields.Field("Interactable", &Button::Interactable);
    fields.Field("ClickOnPress", &Button::ClickOnPress);
    fields.Custom(
        "OnClick",
        [](Button& button, const nlohmann::json& value, const std::string& place,
           const FieldContext& context) -> std::optional<std::string>
        {
            if (!value.is_array())
            {
                return context.Fail(place,
                                    fmt::format("expected an array of calls, found {}", FieldContext::Describe(value)));
            }
            // The calls are read into a list of their own, so an error in one entry leaves the
            // button's present calls as they were. The third entry reports its errors under
            // place/2.
            std::vector<ComponentRegistry::Call> calls(value.size());
            for (std::size_t i = 0; i < value.size(); ++i)
            {
                if (auto error =
                        ComponentRegistry::ReadCall(value[i], calls[i], fmt::format("{}/{}", place, i), context))
                {
                    return error;
                }
            }
            button._onClickCalls = std::move(calls);
            return std::nullopt;
        },
        [](Button& button, const CloneMap& map)
        {
            // Copied calls carry the targets of the button they were copied from, so each target
            // goes through the map.
            for (ComponentRegistry::Call& call : button._onClickCalls)
            {
                map.Remap(call.Target);
            }
        });
}
