/*
 * Places canvases with chosen sort orders in a scene and checks the highest one reported,
 * including the floor of zero and the skipping of inactive objects.
 */
#include "kit/core/UIExtensions.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using GorvoGameKit::Extensions::UIExtensions;

TEST(UIExtensionsTest, GetLargerSortOrderInSceneIsTheHighestScreenOrderFromZero)
{
    struct Row
    {
        const char* Case;
        std::vector<int> Orders;
        int Largest;
    };
    // columns: case, the screens' sort orders, the result
    const Row rows[] = {
        {"no screens", {}, 0},
        {"a negative and a positive order", {-5, 3}, 3},
        {"one negative order", {-5}, 0},
        {"the largest first", {7, 2, 7, -1}, 7},
    };
    for (const Row& row : rows)
    {
        // A new engine for each row keeps the canvases of earlier rows out of the search.
        Engine engine;
        for (const int order : row.Orders)
        {
            engine.ActiveScene().CreateObject("Screen").AddComponent<Canvas>().SortOrder = order;
        }
        const int self = 0;
        // The search starts from 0, so {-5} gives 0 while {-5, 3} gives 3.
        EXPECT_EQ(UIExtensions::GetLargerSortOrderInScene(self), row.Largest) << row.Case;
    }
}

TEST(UIExtensionsTest, AHiddenScreenDoesNotCount)
{
    Engine engine;
    engine.ActiveScene().CreateObject("Shown").AddComponent<Canvas>().SortOrder = 2;
    GameObject& hidden = engine.ActiveScene().CreateObject("Hidden");
    hidden.AddComponent<Canvas>().SortOrder = 9;
    // Were it still active, its 9 would win over the 2.
    hidden.SetActive(false);
    EXPECT_EQ(UIExtensions::GetLargerSortOrderInScene(hidden), 2);
}
} // namespace
