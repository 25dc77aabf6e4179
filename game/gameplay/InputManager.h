#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

// Turns the primary pointer into the drag the ball steers by: how far it moved sideways since the previous frame, in
// pixels, and whether a drag is in progress. It reads the pointer only while the game state is Game; in every other
// state both values stay exactly as they are.
class InputManager : public ComponentOf<InputManager>
{
public:
    bool IsDragging() const { return _isDragging; }
    // Pixels, positive to the right; 0 in the frame of a press and after a release.
    float CurrentDisplacementX() const { return _currentDisplacementX; }

    void Update() override;

    // No content fields.
    static void Describe(FieldSet<InputManager>& fields);

private:
    bool _isDragging = false;
    Vector3 _currentInputPosition{0.0f};
    float _currentDisplacementX = 0.0f;
};
