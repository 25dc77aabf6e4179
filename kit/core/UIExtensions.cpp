#include "kit/core/UIExtensions.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <vector>

namespace GorvoGameKit::Extensions
{

int UIExtensions::LargestSortOrder()
{
    if (!Engine::HasCurrent())
    {
        return 0;
    }
    std::vector<Canvas*> canvases;
    Canvas::Collect(Engine::Current().ActiveScene(), canvases);
    // Collect sorts by ascending SortOrder: the last screen has the largest.
    return canvases.empty() ? 0 : std::max(0, canvases.back()->SortOrder);
}

} // namespace GorvoGameKit::Extensions
