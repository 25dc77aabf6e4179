#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/ListenerEvent.h"
#include "engine/ui/UiInput.h"

// A horizontal slider: a value between MinValue and MaxValue that the pointer sets by pressing and dragging along the
// slider's rectangle, its left edge standing for MinValue and its right edge for MaxValue (a MaxValue below MinValue
// runs the other way). Every change of the value, by the pointer or by SetValue, invokes OnValueChanged with the new
// value; setting the value it already has invokes nothing. Usable under the same conditions as a Button.
class Slider : public ComponentOf<Slider>
{
public:
    ListenerEvent<float> OnValueChanged;
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    bool Interactable = true;

    // Always within the range as it stands now.
    float Value() const { return Clamp(_value); }
    // Clamps value into the range; a value that is not a number is ignored.
    void SetValue(float value);
    // Where the value lies in the range: 0 at MinValue, 1 at MaxValue, 0 for a range of one value.
    float NormalizedValue() const;
    // Sets the value under a pointer at x pixels from the left edge of the screen.
    void SetValueFromScreenX(float x);

    bool IsInteractable() const;

    // From waking to destruction the slider is among those UiInput's hit test looks through.
    void Awake() override;
    void OnDestroy() override;
    ~Slider() override;

    static void Describe(FieldSet<Slider>& fields);

private:
    float Clamp(float value) const;

    float _value = 0.0f;
    UiInput::Room _room;
};
