#include "game/presentation/StrikeImpact.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Time.h"
#include "game/core/Comfort.h"
#include "game/core/GameManager.h"
#include "game/core/PinChunkPerfectData.h"
#include "game/core/Services.h"

#include <cmath>

namespace
{
// A group of this many pins thrown over at once is a Strike.
constexpr int StrikePinCount = 10;
} // namespace

void StrikeImpact::Start()
{
    Rest();
    if (GameManager* gameManager = Services::Instance() ? Services::Instance()->GameManager() : nullptr)
    {
        gameManager->OnPinChunkPerfect.AddListener(
            [self = WeakRef<StrikeImpact>(this)](PinChunkPerfectData data)
            {
                if (self)
                {
                    self->OnPerfect(data);
                }
            });
    }
}

void StrikeImpact::OnPerfect(const PinChunkPerfectData& data)
{
    // The flow controller plays the Strike shot only in play; the impact goes with it.
    const GameManager* gameManager = Services::Instance()->GameManager();
    if (data.PinCount == StrikePinCount && gameManager && gameManager->GameState() == GameState::Game)
    {
        Play();
    }
}

void StrikeImpact::Play()
{
    if (_hitStopLeft <= 0.0f)
    {
        _resumeTimeScale = Time::TimeScale();
    }
    _hitStopLeft = HitStopSeconds;
    Time::SetTimeScale(HitStopTimeScale);
    _shakeLeft = Comfort::AllowsShake() ? ShakeSeconds : 0.0f;
    if (_confetti)
    {
        _confetti->SetActive(false);
        _confetti->SetActive(true);
    }
    Rest();
}

void StrikeImpact::Rest()
{
    SetHookIdle(LateUpdateHook, _hitStopLeft <= 0.0f && (_shakeLeft <= 0.0f || !_camera));
}

void StrikeImpact::LateUpdate()
{
    const float delta = Time::UnscaledDeltaTime();
    if (_hitStopLeft > 0.0f)
    {
        _hitStopLeft -= delta;
        // Something else that set the clock meanwhile (a pause, the Strike's own slow motion) keeps its say.
        if (_hitStopLeft <= 0.0f && Time::TimeScale() == HitStopTimeScale)
        {
            Time::SetTimeScale(_resumeTimeScale);
        }
    }
    if (_shakeLeft <= 0.0f || !_camera)
    {
        Rest();
        return;
    }
    _shakeLeft -= delta;
    // A jolt that dies away: random offsets across the view, shrinking with the time left.
    const float strength = ShakeAmplitude * std::max(_shakeLeft, 0.0f) / ShakeSeconds;
    const auto next = [this]
    {
        _random ^= _random << 13;
        _random ^= _random >> 17;
        _random ^= _random << 5;
        return float(_random >> 8) / 16777216.0f * 2.0f - 1.0f;
    };
    Transform& camera = _camera->GetTransform();
    camera.SetPosition(camera.Position() + (camera.Right() * next() + camera.Up() * next()) * strength);
    Rest();
}

void StrikeImpact::Describe(FieldSet<StrikeImpact>& fields)
{
    fields.Field("_camera", &StrikeImpact::_camera);
    fields.Field("_confetti", &StrikeImpact::_confetti);
}
