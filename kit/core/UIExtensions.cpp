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
    int largest = 0;
    for (const Canvas* canvas : canvases)
    {
        largest = std::max(largest, canvas->SortOrder);
    }
    return largest;
}

} // namespace GorvoGameKit::Extensions
