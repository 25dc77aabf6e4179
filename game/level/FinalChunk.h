#pragma once

#include "game/level/RoadChunk.h"

// The final area of the finish chunk: it sits on the object tagged "Final" whose trigger volume starts the final
// stage, and names the ball's launch point.
class FinalChunk : public ComponentOf<FinalChunk, RoadChunk>
{
public:
    Transform* BallPosition() const { return _ballPosition.Get(); }

    static void Describe(FieldSet<FinalChunk>& fields);

private:
    WeakRef<Transform> _ballPosition;
};
