#pragma once

#include "engine/ui/Label.h"

#include <fmt/format.h>

#include <iterator>
#include <utility>

// Writes a HUD label's text in place: the label keeps its buffer, so a text redrawn every frame allocates nothing
// once it has reached its longest.
class LabelText
{
public:
    LabelText() = delete;

    // Does nothing for an absent label.
    template <typename... Args>
    static void Set(Label* label, fmt::format_string<Args...> format, Args&&... args)
    {
        if (label)
        {
            label->Text.clear();
            fmt::format_to(std::back_inserter(label->Text), format, std::forward<Args>(args)...);
        }
    }
};
