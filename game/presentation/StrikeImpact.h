#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <cstdint>

struct PinChunkPerfectData;

// The camera rig's answer to a Strike: the game holds still for a blink (hit-stop), the camera shakes for a moment
// and a burst of confetti goes up in front of it. The shake moves the camera after the rig's animator has placed it,
// so the shots of the rig are left as they are. With the player's reduced motion on there is no shake; the hit-stop
// and the confetti stay. Everything here runs on real time, so that the Strike's slow motion does not stretch it.
class StrikeImpact : public ComponentOf<StrikeImpact>
{
public:
    // Real seconds, metres and the time scale held during the hit-stop.
    static constexpr float HitStopSeconds = 0.08f;
    static constexpr float HitStopTimeScale = 0.02f;
    static constexpr float ShakeSeconds = 0.35f;
    static constexpr float ShakeAmplitude = 0.08f;

    // Starts the hit-stop, the shake and the confetti (the GameManager's perfect event calls it for a group of 10).
    void Play();
    // Whether the camera is shaking this frame.
    bool Shaking() const { return _shakeLeft > 0.0f; }

    void Start() override;
    // Runs only while the hit-stop or the shake does.
    void LateUpdate() override;

    static void Describe(FieldSet<StrikeImpact>& fields);

private:
    void OnPerfect(const PinChunkPerfectData& data);
    // Leaves the frame's walk while neither a hit-stop nor a shake runs.
    void Rest();

    // The rig's camera, moved by the shake; the confetti's particle system object, played on a Strike.
    WeakRef<GameObject> _camera;
    WeakRef<GameObject> _confetti;
    float _hitStopLeft = 0.0f;
    float _resumeTimeScale = 1.0f;
    float _shakeLeft = 0.0f;
    std::uint32_t _random = 0x2545f491u;
};
