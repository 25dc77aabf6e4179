#pragma once

#include <cstdint>

// The app's one way to ask the game to pause: the window lost the focus or was minimised, the browser page was
// hidden, the player pressed Escape or a phone's back gesture. Whoever notices calls Request, on the main thread,
// at any time; the game's pause layer reads the requests once a frame, so a request made before it exists, or in
// another scene, is never taken for a new one.
class AppPause
{
public:
    enum class Reason
    {
        // The player left the game: focus lost, window minimised, page hidden.
        Left,
        // Escape or the back gesture: the player asks for the pause menu.
        Back
    };

    static void Request(Reason reason)
    {
        State& state = Current();
        ++state.Requests;
        state.Last = reason;
    }
    // How many requests were made since the app started; a reader keeps the count it has seen.
    static std::uint64_t RequestCount() { return Current().Requests; }
    static Reason LastReason() { return Current().Last; }

private:
    struct State
    {
        std::uint64_t Requests = 0;
        Reason Last = Reason::Left;
    };
    static State& Current()
    {
        static State state;
        return state;
    }
};
