#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

class MeshRenderer;

// The mark on the road that shows where a perfect spot lies: the MeshRenderer on its own object, a faint patch in
// _subtleColor, or a glowing one in _guideColor that pulses (in opacity only, so it stays with reduced motion) while
// the first-time guide points at it.
class PerfectSpotMarker : public ComponentOf<PerfectSpotMarker>
{
public:
    // Seconds of one pulse of the glow.
    static constexpr float PulseSeconds = 1.2f;

    // Finds the renderer (a missing one is reported once) and paints it subtle unless the guide already glows it.
    void Start() override;
    // Runs only while the guide glows the spot.
    void Update() override;

    void SetGuiding(bool guiding);
    bool Guiding() const { return _guiding; }

    // Content fields: "_subtleColor", "_guideColor".
    static void Describe(FieldSet<PerfectSpotMarker>& fields);

private:
    void Paint();
    // A spot that does not glow leaves the frame's walk: a road has many.
    void Pulse();

    Vector4 _subtleColor{1.0f, 0.85f, 0.3f, 0.2f};
    Vector4 _guideColor{1.0f, 0.9f, 0.35f, 0.7f};
    bool _guiding = false;
    WeakRef<MeshRenderer> _renderer;
};
