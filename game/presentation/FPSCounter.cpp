#include "game/presentation/FPSCounter.h"

#include "engine/core/DevelopmentBuild.h"
#include "engine/core/Time.h"
#include "game/core/DebugSettings.h"
#include "game/core/Services.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// 2^31: the smallest float rate beyond the 32-bit range, below which truncation to int is defined.
constexpr float RateBeyondInt = 2147483648.0f;
} // namespace

void FPSCounter::Update()
{
    const Services* services = Services::Instance();
    if (!DevelopmentBuild::IsOn() || !services || !services->DebugSettings().ShowFPS)
    {
        return;
    }
    if (fpsBuffer.empty() || fpsBuffer.size() != static_cast<std::size_t>(frameRange))
    {
        InitializeBuffer();
    }
    UpdateBuffer();
    CalculateFPS();
}

int FPSCounter::FrameRate(float unscaledDeltaTime)
{
    // A frame time of 0 makes the rate infinite.
    const float rate = 1.0f / unscaledDeltaTime;
    if (!(rate < RateBeyondInt))
    {
        return std::numeric_limits<int>::max();
    }
    return rate > -RateBeyondInt ? static_cast<int>(rate) : std::numeric_limits<int>::min();
}

void FPSCounter::InitializeBuffer()
{
    if (frameRange <= 0)
    {
        frameRange = 1;
    }
    fpsBuffer.assign(static_cast<std::size_t>(frameRange), 0);
    fpsBufferIndex = 0;
}

void FPSCounter::UpdateBuffer()
{
    fpsBuffer[static_cast<std::size_t>(fpsBufferIndex)] = FrameRate(Time::UnscaledDeltaTime());
    if (++fpsBufferIndex >= frameRange)
    {
        fpsBufferIndex = 0;
    }
}

void FPSCounter::CalculateFPS()
{
    int highest = 0;
    int lowest = std::numeric_limits<int>::max();
    // Wide enough for a whole window of saturated samples.
    std::int64_t sum = 0;
    for (const int fps : fpsBuffer)
    {
        highest = std::max(highest, fps);
        lowest = std::min(lowest, fps);
        sum += fps;
    }
    _highestFPS = highest;
    _lowestFPS = lowest;
    // Integer division truncates toward zero, as the float quotient would, without its rounding of large sums.
    _averageFPS = static_cast<int>(sum / static_cast<std::int64_t>(fpsBuffer.size()));
}

void FPSCounter::Describe(FieldSet<FPSCounter>& fields)
{
    fields.Field("frameRange", &FPSCounter::frameRange);
}
