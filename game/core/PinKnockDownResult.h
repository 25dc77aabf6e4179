#pragma once

#include <cstdint>

// A pin group finished falling: how many pins it has and how many of them are down.
struct PinKnockDownResult
{
    std::int32_t Total = 0;
    std::int32_t KnockedDown = 0;

    friend bool operator==(const PinKnockDownResult&, const PinKnockDownResult&) = default;
};
