#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/ui/Button.h"
#include "kit/services/Leaderboard.h"

namespace GorvoGameKitUI::Example
{
// A demonstration of the leaderboard screen: one button shows it, the other shows it after a score increment, and
// the screen's close button closes it.
class LeaderboardExample : public ComponentOf<LeaderboardExample>
{
public:
    void Start() override;

    static void Describe(FieldSet<LeaderboardExample>& fields);

private:
    WeakRef<Button> _showLeaderboard;
    WeakRef<Button> _showLeaderboardIncrement;
    WeakRef<Leaderboards::Leaderboard> _leaderboard;
};
} // namespace GorvoGameKitUI::Example
