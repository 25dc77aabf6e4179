/*
 * Writes a row's rank, name and points into its labels and reads them back, with SetText and
 * TextOf as the single places that deal with an absent label.
 */
#include "kit/services/LeaderboardItem.h"

#include <fmt/format.h>

namespace GorvoGameKitUI::Leaderboards
{
void LeaderboardItem::SetPosition(std::int64_t position)
{
    SetText(_position, fmt::format("#{}", position));
}

void LeaderboardItem::SetName(const std::string& name)
{
    SetText(_name, name);
}

void LeaderboardItem::SetPoints(int points)
{
    SetText(_points, fmt::format("{}", points));
}

// The text is taken by value so that a freshly formatted string can be moved into the label.
void LeaderboardItem::SetText(const WeakRef<Label>& label, std::string text)
{
    if (Label* target = label.Get())
    {
        target->Text = std::move(text);
    }
}

std::string LeaderboardItem::TextOf(const WeakRef<Label>& label)
{
    const Label* target = label.Get();
    // Returns a copy, so later changes to the label do not reach the caller.
    return target ? target->Text : std::string();
}

void LeaderboardItem::Describe(FieldSet<LeaderboardItem>& fields)
{
    fields.Field("_position", &LeaderboardItem::_position);
    fields.Field("_name", &LeaderboardItem::_name);
    fields.Field("_points", &LeaderboardItem::_points);
}
} // namespace GorvoGameKitUI::Leaderboards
