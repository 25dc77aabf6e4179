/*
 * Connects two buttons and the screen's close event to a leaderboard, all in Start. Each button is
 * optional, and one that the scene leaves out is skipped without affecting the others.
 */
#include "kit/services/LeaderboardExample.h"

namespace GorvoGameKitUI::Example
{
void LeaderboardExample::Start()
{
    // The listeners hold the screen weakly: it may go before the buttons do.
    const WeakRef<Leaderboards::Leaderboard> leaderboard = _leaderboard;
    if (Button* button = _showLeaderboard.Get())
    {
        button->OnClick.AddListener(
            [leaderboard]
            {
                if (Leaderboards::Leaderboard* screen = leaderboard.Get())
                {
                    // The result is ignored because the screen has already logged why it could not
                    // be shown.
                    screen->ShowLeaderBoard();
                }
            });
    }
    if (Button* button = _showLeaderboardIncrement.Get())
    {
        button->OnClick.AddListener(
            [leaderboard]
            {
                if (Leaderboards::Leaderboard* screen = leaderboard.Get())
                {
                    // Every click raises the stored score again, even while the board is already
                    // open.
                    screen->ShowLeaderBoardIncrement();
                }
            });
    }
    if (Leaderboards::Leaderboard* screen = leaderboard.Get())
    {
        // The screen does not hide itself on a close click; this listener is what turns the event
        // into a Close.
        screen->onClose.AddListener(
            [leaderboard]
            {
                if (Leaderboards::Leaderboard* closing = leaderboard.Get())
                {
                    closing->Close();
                }
            });
    }
}

void LeaderboardExample::Describe(FieldSet<LeaderboardExample>& fields)
{
    fields.Field("_showLeaderboard", &LeaderboardExample::_showLeaderboard);
    fields.Field("_showLeaderboardIncrement", &LeaderboardExample::_showLeaderboardIncrement);
    fields.Field("_leaderboard", &LeaderboardExample::_leaderboard);
}
} // namespace GorvoGameKitUI::Example
