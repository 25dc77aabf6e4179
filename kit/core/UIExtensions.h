#pragma once

namespace GorvoGameKit::Extensions
{

// Finds the highest drawing order among the UI screens (canvases) of the running scene, so that a screen made at run
// time can be put on top of all of them.
class UIExtensions
{
public:
    UIExtensions() = delete;

    // The largest SortOrder among the active screens of the running scene, starting from 0: with no screens, or only
    // screens of negative order, it is 0. The extended object plays no part.
    template <typename T>
    static int GetLargerSortOrderInScene(const T& /*self*/)
    {
        return LargestSortOrder();
    }

private:
    static int LargestSortOrder();
};

} // namespace GorvoGameKit::Extensions
