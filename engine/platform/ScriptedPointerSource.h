#pragma once

#include "engine/core/PointerSource.h"
#include "engine/core/Result.h"

#include <cstddef>
#include <string_view>
#include <vector>

// A pointer played from a script, for headless runs: at given game seconds the pointer goes down, changes the speed
// at which it moves sideways, or goes up. It starts in the middle of the screen and never leaves it.
class ScriptedPointerSource final : public PointerSource
{
public:
    // From its game second on: press (when up), then move DeltaX pixels to the right in every following frame; a
    // release entry lifts the pointer.
    struct Entry
    {
        double Time = 0.0;
        float DeltaX = 0.0f;
        bool Release = false;
    };

    // Entries in time order.
    explicit ScriptedPointerSource(std::vector<Entry> entries);

    // "T:DX,T:DX,...,T:up": game seconds and pixels per frame, "up" for a release; times must not go back. A text
    // that does not read so fails with a message naming the entry.
    static Result<std::vector<Entry>> Parse(std::string_view script);

    // Reads the game time of the frame being run.
    PointerState Poll() override;

private:
    std::vector<Entry> _entries;
    std::size_t _next = 0;
    PointerState _state;
    float _deltaX = 0.0f;
};
