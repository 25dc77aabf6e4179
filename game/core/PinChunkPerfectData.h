#pragma once

#include <cstdint>

// A pin group was knocked down perfectly: the number of pins in the group.
struct PinChunkPerfectData
{
    std::int32_t PinCount = 0;
};
