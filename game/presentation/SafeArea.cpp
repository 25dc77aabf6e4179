/*
 * Divides the screen's safe rectangle by the screen size and writes the result, once, as the
 * anchors of the RectLayout on the same object.
 */
#include "game/presentation/SafeArea.h"

#include "engine/core/Screen.h"
#include "game/presentation/AuthoringError.h"

void SafeArea::Awake()
{
    rectTransform = GetGameObject().GetComponent<RectLayout>();
    safeArea = Screen::SafeArea();
    if (!rectTransform)
    {
        AuthoringError::Report(*this, "SafeArea", "no RectLayout on its object");
        return;
    }
    // A screen without pixels (a minimised window) has no fractions to give.
    if (Screen::Width() <= 0 || Screen::Height() <= 0)
    {
        return;
    }
    minAnchor = Vector2(safeArea.X, safeArea.Y);
    maxAnchor = Vector2(safeArea.X + safeArea.Width, safeArea.Y + safeArea.Height);
    const Vector2 screenSize{float(Screen::Width()), float(Screen::Height())};
    // Pixels become fractions: on a screen 2400 high, edges at 120 and 2280 give 0.05 and 0.95.
    minAnchor /= screenSize;
    maxAnchor /= screenSize;
    rectTransform->AnchorMin = minAnchor;
    rectTransform->AnchorMax = maxAnchor;
}
