#pragma once

#include <cstdint>

// Kind of a perfect pin group, from its pin count (GameManager::PerfectDataToAction).
enum class PerfectAction : std::int32_t
{
    None = 0,
    Strike = 1,
    Split = 2
};
