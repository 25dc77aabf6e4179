/*
 * Turns a press of the confirm button into a FinalMultiplier for the listeners of its event. Start
 * wires the button and starts the meter's pointer; the press then stops the pointer, hides the
 * button, reads the meter and announces the converted value, in that order.
 */
#include "game/presentation/FinalUI.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/presentation/AuthoringError.h"
#include "game/presentation/MeterUI.h"

namespace
{
constexpr std::string_view Kind = "FinalUI";
} // namespace

void FinalUI::Start()
{
    if (AuthoringError::CheckSet(_confirmButton, *this, Kind, "_confirmButton"))
    {
        _confirmButton->OnClick.AddListener(
            [self = WeakRef<FinalUI>(this)]
            {
                if (self)
                {
                    self->OnConfirmButtonPressed();
                }
            });
    }
    if (AuthoringError::CheckSet(_meterUI, *this, Kind, "_meterUI"))
    {
        _meterUI->StartPointer();
    }
}

void FinalUI::OnConfirmButtonPressed()
{
    if (_meterUI)
    {
        // The pointer must be stopped before CurrentMultiplier is read below, so that the reading
        // belongs to the place where it came to rest.
        _meterUI->StopPointer();
    }
    if (_confirmButton)
    {
        _confirmButton->GetGameObject().SetActive(false);
    }
    // Without a meter there is no reading: 0 goes the way of an unknown tile, to X2.
    const int value = _meterUI ? _meterUI->CurrentMultiplier() : 0;
    _onFinalConfirmed.Invoke(GetMultiplierFromRouletteValue(value));
}

FinalMultiplier FinalUI::GetMultiplierFromRouletteValue(int rouletteValue)
{
    if (rouletteValue >= 2 && rouletteValue <= 5)
    {
        // The cast relies on the enumerators X2 to X5 having the values 2 to 5; a reading of 3
        // becomes X3.
        return static_cast<FinalMultiplier>(rouletteValue);
    }
    Log::Error("Unexpected roulette value");
    return FinalMultiplier::X2;
}

void FinalUI::Describe(FieldSet<FinalUI>& fields)
{
    fields.Field("_meterUI", &FinalUI::_meterUI);
    fields.Field("_confirmButton", &FinalUI::_confirmButton);
}
