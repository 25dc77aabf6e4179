/*
 * Record adds each frame to running totals and maxima, and Summary derives the averages from them
 * without changing anything, so it can be called at any point. Frame times and drawing figures
 * have separate counts, because a frame without drawing still takes time.
 */
#include "engine/render/FrameStats.h"

#include <fmt/format.h>

#include <algorithm>

void FrameStats::Record(double seconds, const RenderStats* drawn)
{
    ++_frames;
    _totalSeconds += seconds;
    if (_frames == 1)
    {
        _firstSeconds = seconds;
    }
    else
    {
        // Frames of 50, 4 and 6 ms give a worst of 6 but an average of 20, which includes the
        // first.
        _worstSeconds = std::max(_worstSeconds, seconds);
    }
    if (drawn)
    {
        ++_drawnFrames;
        _totalDrawCalls += drawn->DrawCalls;
        _mostDrawCalls = std::max(_mostDrawCalls, drawn->DrawCalls);
        _totalTriangles += drawn->Triangles;
        _mostTriangles = std::max(_mostTriangles, drawn->Triangles);
    }
}

std::string FrameStats::Summary() const
{
    const double average = _frames > 0 ? _totalSeconds / double(_frames) : 0.0;
    std::string text =
        fmt::format("{} frames: {:.2f} ms on average, {:.2f} ms at worst after the first, which took {:.2f} ms",
                    _frames, average * 1000.0, _worstSeconds * 1000.0, _firstSeconds * 1000.0);
    // Also guards the divisions below against a zero count.
    if (_drawnFrames == 0)
    {
        return text + "; nothing drawn";
    }
    const double frames = double(_drawnFrames);
    return text + fmt::format("; drawn frames: {:.0f} draw calls and {:.0f} triangles on average, {} and {} at most",
                              double(_totalDrawCalls) / frames, double(_totalTriangles) / frames, _mostDrawCalls,
                              _mostTriangles);
}
