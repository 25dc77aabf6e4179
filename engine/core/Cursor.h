#pragma once

// The mouse cursor over the game's window; the window client applies it every frame. Headless runs have none to show.
class Cursor
{
public:
    static bool IsVisible() { return Visible(); }
    static void SetVisible(bool visible) { Visible() = visible; }

private:
    static bool& Visible()
    {
        static bool visible = true;
        return visible;
    }
};
