#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/ui/Label.h"

#include <cstdint>
#include <string>

namespace GorvoGameKitUI::Leaderboards
{
// One row of the leaderboard: the rank, the name and the points, each a text of the row. Texts the scene leaves out
// are skipped.
class LeaderboardItem : public ComponentOf<LeaderboardItem>
{
public:
    // "#7" for rank 7; ranks of 0 or below show as they are ("#-4").
    void SetPosition(std::int64_t position);
    void SetName(const std::string& name);
    void SetPoints(int points);

    // What the row's texts show; empty for a text the scene left out.
    std::string PositionText() const { return TextOf(_position); }
    std::string NameText() const { return TextOf(_name); }
    std::string PointsText() const { return TextOf(_points); }

    static void Describe(FieldSet<LeaderboardItem>& fields);

private:
    static void SetText(const WeakRef<Label>& label, std::string text);
    static std::string TextOf(const WeakRef<Label>& label);

    WeakRef<Label> _position;
    WeakRef<Label> _name;
    WeakRef<Label> _points;
};
} // namespace GorvoGameKitUI::Leaderboards
