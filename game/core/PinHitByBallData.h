#pragma once

class Ball;
class Pin;

// A pin was touched by the ball; sent by the pin to its group. The references are valid during the call only.
struct PinHitByBallData
{
    ::Pin* Pin = nullptr;
    ::Ball* Ball = nullptr;
};
