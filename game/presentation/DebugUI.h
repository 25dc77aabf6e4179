#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"

// The debug panel of the DebugUI screen: a slider that tunes the steering sensitivity
// (GameSettings.BallDisplacementSensitivityX) of the live settings while the game runs, and a label showing its value.
// Nothing saves the value; it lasts until the app ends.
class DebugUI : public ComponentOf<DebugUI>
{
public:
    // Puts the setting on the slider and listens to it; an absent slider or label is reported once and skipped.
    void Start() override;

    // Content fields: "_inputSensitivitySlider" (a Slider), "_valueText" (a Label).
    static void Describe(FieldSet<DebugUI>& fields);

private:
    void OnInputSensitivityValueChanged(float value);
    // Shows the slider's value, then stores it into the live settings; the ball reads it on its next physics step.
    void UpdateInputSensitivity();
    void ShowValue();

    WeakRef<Slider> _inputSensitivitySlider;
    WeakRef<Label> _valueText;
};
