#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/ListenerEvent.h"
#include "game/core/FinalMultiplier.h"

class Button;
class MeterUI;

// The final stage's confirm button: a press stops the meter, hides the button and announces the chosen multiplier.
class FinalUI : public ComponentOf<FinalUI>
{
public:
    // Invoked once per confirmation with the meter's multiplier (X2 to X5).
    ListenerEvent<FinalMultiplier>& OnFinalConfirmed() { return _onFinalConfirmed; }

    // Listens to the confirm button and sets the meter swinging.
    void Start() override;

    void OnConfirmButtonPressed();

    // 2 to 5 give X2 to X5; any other value logs "Unexpected roulette value" and gives X2. Never X1.
    static FinalMultiplier GetMultiplierFromRouletteValue(int rouletteValue);

    static void Describe(FieldSet<FinalUI>& fields);

private:
    WeakRef<MeterUI> _meterUI;
    WeakRef<Button> _confirmButton;
    ListenerEvent<FinalMultiplier> _onFinalConfirmed;
};
