#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"

#include <cstdint>

class Label;
class RectLayout;

// The label on its own object answers each pin group that knocked pins down with "+N", the points the group earned:
// the text rises by RiseDistance and fades out over Lifetime seconds of game time, then clears. A new group restarts
// it with its own points.
class PointsPopup : public ComponentOf<PointsPopup>
{
public:
    static constexpr float Lifetime = 0.8f;
    // Reference units the text climbs over its lifetime.
    static constexpr float RiseDistance = 110.0f;

    // Finds the label and its layout (a missing label is reported once) and follows the scene's resolved groups.
    void Start() override;
    // Runs only while a text fades.
    void Update() override;

    bool IsShowing() const { return _remaining > 0.0f; }

    static void Describe(FieldSet<PointsPopup>& /*fields*/) {}

private:
    void Show(std::int64_t points);
    void Place(float age);

    WeakRef<Label> _label;
    WeakRef<RectLayout> _layout;
    Vector2 _restPosition{0.0f};
    float _opacity = 1.0f;
    float _remaining = 0.0f;
};
