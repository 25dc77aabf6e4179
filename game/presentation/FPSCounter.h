#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <vector>

// Measures the frame rate over a window of the last frameRange frames, on the unscaled clock so that slow motion does
// not lower it, and keeps the window's highest, average and lowest rates. It measures only in a development build with
// DebugSettings.ShowFPS set. Until a whole window has been measured the empty slots count as 0.
class FPSCounter : public ComponentOf<FPSCounter>
{
public:
    // Frames in the window; 0 or less becomes 1 when the window is next built. A change rebuilds it, all zeros.
    int frameRange = 60;

    int AverageFPS() const { return _averageFPS; }
    int HighestFPS() const { return _highestFPS; }
    int LowestFPS() const { return _lowestFPS; }

    void Update() override;

    // The rate of a frame that took that many seconds, truncated toward zero (16.7 ms gives 59). A frame time of 0,
    // or any rate that no 32-bit integer holds, gives the largest 32-bit value.
    static int FrameRate(float unscaledDeltaTime);

    // Content field: "frameRange".
    static void Describe(FieldSet<FPSCounter>& fields);

private:
    void InitializeBuffer();
    void UpdateBuffer();
    void CalculateFPS();

    int _averageFPS = 0;
    int _highestFPS = 0;
    int _lowestFPS = 0;
    std::vector<int> fpsBuffer;
    int fpsBufferIndex = 0;
};
