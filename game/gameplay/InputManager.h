#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

// Turns the primary pointer into the drag the ball steers by. It reads the pointer once per rendered frame, only while
// the game state is Game, and keeps every pixel the finger moves sideways until a physics step takes it: the ball
// moves by the same amount per pixel whatever the frame rate and however many physics steps a frame has. In every
// other state its values stay exactly as they are.
class InputManager : public ComponentOf<InputManager>
{
public:
    bool IsDragging() const { return _isDragging; }
    // Pixels the pointer moved sideways in the latest frame that read it, positive to the right; 0 in the frame of a
    // press and after a release.
    float CurrentDisplacementX() const { return _currentDisplacementX; }
    // Pixels the finger has moved that no physics step has taken yet.
    float PendingDisplacementX() const { return _pendingDisplacementX; }
    // The pixels one physics step moves the ball by. The steps of a frame share what the finger moved before it, in
    // proportion to their length, and what a frame's steps leave (or a frame without a step) waits for the next ones.
    float TakeStepDisplacementX();

    void Update() override;

    // No content fields.
    static void Describe(FieldSet<InputManager>& fields);

private:
    // Adds the pointer's movement since the recorded position and records where it is now.
    void Measure();

    bool _isDragging = false;
    Vector3 _currentInputPosition{0.0f};
    float _currentDisplacementX = 0.0f;
    float _pendingDisplacementX = 0.0f;
    // What one step of the coming frame takes of the pending movement.
    float _stepShareX = 0.0f;
};
