#include "game/presentation/PerfectSpotMarker.h"

#include "engine/core/MeshRenderer.h"
#include "engine/core/Time.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/presentation/AuthoringError.h"

#include <cmath>

namespace
{
// The glow's opacity swings between this share of _guideColor's and all of it.
constexpr float PulseLow = 0.55f;
constexpr float TwoPi = 6.2831853f;
} // namespace

void PerfectSpotMarker::Start()
{
    _renderer = GetGameObject().GetComponent<MeshRenderer>();
    Pulse();
    if (!_renderer)
    {
        AuthoringError::Report(*this, "PerfectSpotMarker", "no MeshRenderer on its object; the spot is not marked");
        return;
    }
    Paint();
}

void PerfectSpotMarker::Update()
{
    if (_renderer)
    {
        // On the unscaled clock, so that the glow keeps its beat through a perfect's slow motion.
        const float phase = 0.5f + 0.5f * std::sin(TwoPi * float(Time::UnscaledTime()) / PulseSeconds);
        _renderer->Color.w = _guideColor.w * (PulseLow + (1.0f - PulseLow) * phase);
    }
}

void PerfectSpotMarker::SetGuiding(bool guiding)
{
    _guiding = guiding;
    Paint();
    Pulse();
}

void PerfectSpotMarker::Pulse()
{
    SetHookIdle(UpdateHook, !_guiding || !_renderer);
}

void PerfectSpotMarker::Paint()
{
    if (_renderer)
    {
        _renderer->Color = _guiding ? _guideColor : _subtleColor;
        // A spot that cannot be entered is not shown.
        _renderer->Visible = Services::Instance()->GameSettings().GameEnablePerfectSpots;
    }
}

void PerfectSpotMarker::Describe(FieldSet<PerfectSpotMarker>& fields)
{
    fields.Field("_subtleColor", &PerfectSpotMarker::_subtleColor);
    fields.Field("_guideColor", &PerfectSpotMarker::_guideColor);
}
