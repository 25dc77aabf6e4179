#include "game/presentation/PointsPopup.h"

#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/presentation/AuthoringError.h"
#include "game/presentation/LabelText.h"

#include <algorithm>

namespace
{
constexpr std::string_view Kind = "PointsPopup";
} // namespace

void PointsPopup::Start()
{
    _label = WeakRef<Label>(GetGameObject().GetComponent<Label>());
    _layout = WeakRef<RectLayout>(GetGameObject().GetComponent<RectLayout>());
    SetHookIdle(UpdateHook, true);
    if (!AuthoringError::CheckSet(_label, *this, Kind, "Label"))
    {
        return;
    }
    // "+N" stays within the string's own small buffer (N below 10^14: a group's pins times the points per pin), so
    // neither this first show of the screen nor a later text allocates.
    _label->Text.clear();
    _opacity = _label->Color.w;
    if (_layout)
    {
        _restPosition = _layout->AnchoredPosition;
    }
    if (GameManager* gameManager = Services::Instance()->GameManager())
    {
        gameManager->OnPinsKnockDownResolved.AddListener(
            [self = WeakRef<PointsPopup>(this)](PinKnockDownResult result)
            {
                if (self && result.KnockedDown > 0)
                {
                    self->Show(std::int64_t{result.KnockedDown} *
                               Services::Instance()->GameSettings().BallHitPinPoints);
                }
            });
    }
}

void PointsPopup::Update()
{
    _remaining -= Time::DeltaTime();
    if (_remaining <= 0.0f)
    {
        _label->Text.clear();
        Place(0.0f);
        SetHookIdle(UpdateHook, true);
        return;
    }
    Place(1.0f - _remaining / Lifetime);
}

void PointsPopup::Show(std::int64_t points)
{
    LabelText::Set(_label.Get(), "+{}", points);
    _remaining = Lifetime;
    Place(0.0f);
    SetHookIdle(UpdateHook, false);
}

void PointsPopup::Place(float age)
{
    if (_layout)
    {
        // Eases out: quick off the mark, settling as it fades.
        const float rise = 1.0f - (1.0f - age) * (1.0f - age);
        _layout->AnchoredPosition = {_restPosition.x, _restPosition.y + RiseDistance * rise};
    }
    // Fully there for the first third, then gone by the end.
    _label->Color.w = _opacity * std::clamp((1.0f - age) * 1.5f, 0.0f, 1.0f);
}
