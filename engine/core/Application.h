#pragma once

// App-wide settings that the game asks of the engine: the frame rate the window loop aims for.
class Application
{
public:
    // Frames per second; 0 or less means as fast as the display allows.
    static int TargetFrameRate() { return TargetFrameRateValue(); }
    static void SetTargetFrameRate(int framesPerSecond) { TargetFrameRateValue() = framesPerSecond; }

private:
    static int& TargetFrameRateValue()
    {
        static int value = 0;
        return value;
    }
};
