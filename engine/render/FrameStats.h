#pragma once

#include "engine/render/RenderStats.h"

#include <string>

// Frame times and what was drawn, summed over a run for --stats: frames, the average frame time, the worst after the
// first and the first's own (which carries the start-up), and the average and the largest draw calls and triangles
// of the frames that were drawn.
class FrameStats
{
public:
    // One frame that took seconds of real time; drawn is null for a frame that was not drawn.
    void Record(double seconds, const RenderStats* drawn);
    // "600 frames: 4.21 ms on average, 9.80 ms at worst after the first, which took 61.20 ms; drawn frames: 12 draw
    // calls and 5340 triangles on average, 14 and 6000 at most", or "...; nothing drawn".
    std::string Summary() const;

private:
    long _frames = 0;
    double _totalSeconds = 0.0;
    double _firstSeconds = 0.0;
    double _worstSeconds = 0.0;
    long _drawnFrames = 0;
    long _totalDrawCalls = 0;
    int _mostDrawCalls = 0;
    long _totalTriangles = 0;
    long _mostTriangles = 0;
};
