#pragma once

// What the renderer sent to the GPU for one frame: draw calls (an instanced draw counts once) and triangles (every
// instance's).
struct RenderStats
{
    int DrawCalls = 0;
    long Triangles = 0;

    void Add(int drawCalls, long triangles)
    {
        DrawCalls += drawCalls;
        Triangles += triangles;
    }
};
