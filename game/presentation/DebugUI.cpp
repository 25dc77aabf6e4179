/*
 * Ties a slider to the live steering sensitivity in both directions. Start copies the setting onto
 * the slider, and a later change runs through the listener to UpdateInputSensitivity, which
 * redraws the label and writes the slider's value back.
 */
#include "game/presentation/DebugUI.h"

#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/presentation/AuthoringError.h"

#include <fmt/format.h>

void DebugUI::Start()
{
    AuthoringError::CheckSet(_valueText, *this, "DebugUI", "_valueText");
    if (!AuthoringError::CheckSet(_inputSensitivitySlider, *this, "DebugUI", "_inputSensitivitySlider"))
    {
        // ShowValue reads the slider without a check of its own, so nothing past this point may
        // run when the slider is absent.
        return;
    }
    Slider* slider = _inputSensitivitySlider.Get();
    // Set before the listener is added, so this first value does not pass through the listener and
    // ShowValue has to be called by hand below.
    slider->SetValue(Services::Instance()->GameSettings().BallDisplacementSensitivityX);
    // The slider may outlive the panel: a listener of a destroyed panel does nothing.
    slider->OnValueChanged.AddListener(
        [panel = WeakRef<DebugUI>(this)](float value)
        {
            if (panel)
            {
                panel->OnInputSensitivityValueChanged(value);
            }
        });
    ShowValue();
}

void DebugUI::OnInputSensitivityValueChanged(float /*value*/)
{
    UpdateInputSensitivity();
}

void DebugUI::UpdateInputSensitivity()
{
    ShowValue();
    Services::Instance()->GameSettings().BallDisplacementSensitivityX = _inputSensitivitySlider->Value();
}

void DebugUI::ShowValue()
{
    if (_valueText)
    {
        // The general number format: up to 7 significant digits, no trailing zeros.
        _valueText->Text = fmt::format("{:.7g}", _inputSensitivitySlider->Value());
    }
}

void DebugUI::Describe(FieldSet<DebugUI>& fields)
{
    fields.Field("_inputSensitivitySlider", &DebugUI::_inputSensitivitySlider);
    fields.Field("_valueText", &DebugUI::_valueText);
}
