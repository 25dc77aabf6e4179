#pragma once

#include <string>

class Scene;

// A text picture of a scene's UI, for checking layouts without a window (--ui-dump): every active screen in drawing
// order, then each active object of it, indented by depth, with its pixel rectangle (x from the left, y from the
// bottom, width, height) and what it shows or does.
class UiDump
{
public:
    static std::string Text(const Scene& scene);
};
