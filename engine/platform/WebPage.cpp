/*
 * Carries values between the game and the page's script through the Module object. FollowSafeArea
 * reads the insets, compares them and the screen's size with the last ones it kept, and on a
 * change passes the rectangle from SafeArea to Screen. Page hooks that are absent are skipped or
 * replaced by a default.
 */
#include "engine/platform/WebPage.h"

#include "engine/core/Screen.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

Rect WebPage::SafeArea(int width, int height, float top, float right, float bottom, float left, float pixelRatio)
{
    // A left inset of 44 at ratio 3 becomes 132 pixels; the clamp keeps the corner on the screen.
    const float x = std::clamp(left * pixelRatio, 0.0f, float(width));
    const float y = std::clamp(bottom * pixelRatio, 0.0f, float(height));
    // Insets that together exceed the screen give an empty rectangle, not a negative size.
    const float safeWidth = std::max(float(width) - x - right * pixelRatio, 0.0f);
    const float safeHeight = std::max(float(height) - y - top * pixelRatio, 0.0f);
    return Rect{x, y, safeWidth, safeHeight};
}

void WebPage::FollowSafeArea()
{
    // The page keeps its latest measure in Module.safeArea: [top, right, bottom, left] in CSS pixels and the ratio.
    const auto inset = [](int index)
    {
        return float(EM_ASM_DOUBLE({ return Module.safeArea ? Module.safeArea[$0] : 0; }, index));
    };
    const float insets[4] = {inset(0), inset(1), inset(2), inset(3)};
    const float ratio = float(EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; }));
    static int lastWidth = 0;
    static int lastHeight = 0;
    static float lastInsets[4] = {};
    const int width = Screen::Width();
    const int height = Screen::Height();
    // The remembered values start at zero, so the first call with a real screen size passes.
    if (width == lastWidth && height == lastHeight && std::equal(insets, insets + 4, lastInsets))
    {
        return;
    }
    lastWidth = width;
    lastHeight = height;
    std::copy(insets, insets + 4, lastInsets);
    Screen::Set(width, height, SafeArea(width, height, insets[0], insets[1], insets[2], insets[3], ratio));
}

int WebPage::AnimationFramesPerFrame(int targetFrameRate)
{
    return AnimationFramesPerFrame(targetFrameRate, EM_ASM_DOUBLE({ return Module.displayRate || 60; }));
}

int WebPage::AnimationFramesPerFrame(int targetFrameRate, double displayRate)
{
    if (targetFrameRate <= 0 || displayRate <= 0.0)
    {
        return 1;
    }
    // 144 Hz at 60 frames is 2.4, so 2; 60 Hz at 144 rounds to 0 and is raised to 1.
    return std::max(1, int(std::lround(displayRate / targetFrameRate)));
}

void WebPage::SaveDataFolder()
{
    EM_ASM({
        if (Module.saveDataFolder)
        {
            Module.saveDataFolder();
        }
    });
}

void WebPage::ShowFailure(const char* sentence)
{
    EM_ASM(
        {
            if (Module.showFailure)
            {
                // The script receives only an address in the program's memory, so the text is
                // decoded here.
                Module.showFailure(UTF8ToString($0));
            }
        },
        sentence);
}
