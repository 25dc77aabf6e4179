/*
 * Stores a raw value and clamps it to the current range on every read, so edits to MinValue or
 * MaxValue act at once. A pointer's x becomes a fraction of the rectangle, then a value, and
 * passes through SetValue, which alone raises the event.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/InputGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiInput.h"

#include <algorithm>
#include <cmath>

void Slider::Awake()
{
    UiInput::Join(*this);
}

void Slider::OnDestroy()
{
    UiInput::Leave(*this);
}

Slider::~Slider()
{
    UiInput::Leave(*this);
}

float Slider::Clamp(float value) const
{
    return std::clamp(value, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
}

void Slider::SetValue(float value)
{
    // NaN compares unequal even to itself, so it would be stored and raise the event on every
    // call.
    if (std::isnan(value))
    {
        return;
    }
    const float previous = Value();
    _value = Clamp(value);
    if (_value != previous)
    {
        OnValueChanged.Invoke(_value);
    }
}

float Slider::NormalizedValue() const
{
    return MaxValue == MinValue ? 0.0f : (Value() - MinValue) / (MaxValue - MinValue);
}

void Slider::SetValueFromScreenX(float x)
{
    const Rect rect = RectLayout::PixelRectOf(GetGameObject());
    // In a rectangle from x 100, 200 wide, x 150 gives 0.25, or 7.5 in a range running from 10 to
    // 0.
    const float along = rect.Width > 0.0f ? std::clamp((x - rect.X) / rect.Width, 0.0f, 1.0f) : 0.0f;
    SetValue(MinValue + along * (MaxValue - MinValue));
}

bool Slider::IsInteractable() const
{
    return Interactable && IsActiveAndEnabled() && InputGroup::AllowsInteraction(GetGameObject());
}

void Slider::Describe(FieldSet<Slider>& fields)
{
    fields.Field("MinValue", &Slider::MinValue);
    fields.Field("MaxValue", &Slider::MaxValue);
    fields.Field("Value", &Slider::_value);
    fields.Field("Interactable", &Slider::Interactable);
}
