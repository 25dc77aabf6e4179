#include "engine/render/SdlPointer.h"

#include <SDL_touch.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = touch;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// A 720 x 1280 window whose drawable is the same size.
class SdlPointerTest : public ::testing::Test
{
protected:
    SdlPointerTest() { _pointer.SetSizes(720, 1280, 720, 1280); }

    PointerState Frame(const std::vector<SDL_Event>& events)
    {
        for (const SDL_Event& event : events)
        {
            _pointer.Handle(event);
        }
        return _pointer.TakeFrame();
    }

    SdlPointer _pointer;
};

TEST_F(SdlPointerTest, APressHeldAndReleasedOverFramesReportsEachStepOnce)
{
    const PointerState down = Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 900)});
    EXPECT_TRUE(down.WentDown && down.IsHeld && !down.WentUp);
    // Window rows count from the top; the pointer's y counts pixels from the bottom.
    EXPECT_EQ(down.Position, Vector2(100.0f, 379.0f));

    const PointerState held = Frame({MouseMotion(300, 950)});
    EXPECT_TRUE(!held.WentDown && held.IsHeld && !held.WentUp);
    EXPECT_EQ(held.Position, Vector2(300.0f, 329.0f));

    const PointerState up = Frame({MouseButton(SDL_MOUSEBUTTONUP, 310, 950)});
    EXPECT_TRUE(!up.WentDown && !up.IsHeld && up.WentUp);
    EXPECT_EQ(up.Position.x, 310.0f);

    const PointerState idle = Frame({});
    EXPECT_TRUE(!idle.WentDown && !idle.IsHeld && !idle.WentUp);
}

TEST_F(SdlPointerTest, APressAndReleaseWithinOneFrameIsAWholeClick)
{
    const PointerState click =
        Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 50, 60), MouseButton(SDL_MOUSEBUTTONUP, 50, 60)});
    EXPECT_TRUE(click.WentDown && click.WentUp);
    // Held in the frame it went down, as Input promises.
    EXPECT_TRUE(click.IsHeld);
    const PointerState after = Frame({});
    EXPECT_TRUE(!after.WentDown && !after.IsHeld && !after.WentUp);
}

TEST_F(SdlPointerTest, OnlyTheLeftButtonAndTheFirstFingerCountAndTouchesAreNotCountedTwice)
{
    // A right click, and SDL's mouse copy of a touch: neither presses.
    EXPECT_FALSE(Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)}).IsHeld);
    EXPECT_FALSE(Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}).IsHeld);
    // A release that no press preceded.
    EXPECT_FALSE(Frame({MouseButton(SDL_MOUSEBUTTONUP, 10, 10)}).WentUp);

    // The first finger presses at its normalised place; a second finger and SDL's touch copy of the mouse are
    // ignored, and only the first finger's lift releases.
    const PointerState down = Frame({Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f)});
    EXPECT_TRUE(down.WentDown);
    EXPECT_EQ(down.Position, Vector2(180.0f, 320.0f));
    const PointerState second = Frame({Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), Finger(SDL_FINGERUP, 8, 0.9f, 0.9f),
                                       Finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)});
    EXPECT_TRUE(!second.WentDown && !second.WentUp && second.IsHeld);
    EXPECT_EQ(second.Position, Vector2(180.0f, 320.0f));
    const PointerState moved = Frame({Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f)});
    EXPECT_EQ(moved.Position, Vector2(360.0f, 640.0f));
    EXPECT_TRUE(Frame({Finger(SDL_FINGERUP, 7, 0.5f, 0.5f)}).WentUp);
}

TEST_F(SdlPointerTest, HighDensityWindowsReportDrawablePixels)
{
    _pointer.SetSizes(360, 640, 720, 1280);
    const PointerState down = Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100)});
    EXPECT_EQ(down.Position, Vector2(200.0f, 1079.0f));
}
} // namespace
