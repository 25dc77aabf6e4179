#pragma once

// An axis-aligned rectangle in pixels or normalised units: X and Y of the lower-left corner, then the size.
struct Rect
{
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    friend bool operator==(const Rect&, const Rect&) = default;
};
