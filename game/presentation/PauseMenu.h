#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <cstdint>

class Button;
class Label;

// The game's pause, a layer on top of the app's own hide and show: while a level is played (Game or Final), a pause
// request of the app (AppPause: the player left the game, or pressed Escape or back) stops the game clock and shows
// the pause screen with Resume, Retry and Menu. Coming back to the app changes nothing until the player taps Resume,
// which counts 3-2-1 on the real clock and then lets the game run on at the time scale it had. Retry plays the level
// again from its start, Menu goes back to the level's menu. Escape or back during the pause resumes as Resume does.
class PauseMenu : public ComponentOf<PauseMenu>
{
public:
    // Seconds of real time each number of the countdown shows.
    static constexpr float CountdownStep = 0.5f;
    static constexpr int CountdownFrom = 3;

    bool IsPaused() const { return _paused; }

    // Stops the game clock and shows the pause screen; during a countdown, stops the countdown.
    void Pause();
    // Counts down, then lets the game run on. For the Resume button.
    void Resume();
    // Plays the level again from its start. For the Retry button.
    void Retry();
    // Back to the level's menu. For the Menu button.
    void BackToMenu();

    // Wires the buttons; hides the screen; a Retry of the scene before starts this one's level.
    void Start() override;
    // Takes the app's pause requests and runs the countdown.
    void Update() override;
    // Holds the clock stopped while paused.
    void LateUpdate() override;

    // Content fields: "_screen" (the pause screen's object), "_buttons" (the object that holds the buttons, hidden
    // during the countdown), "_resumeButton", "_retryButton", "_menuButton", "_countdownText".
    static void Describe(FieldSet<PauseMenu>& fields);

private:
    void TakeRequests();
    // Gives the game its clock back and hides the screen.
    void Unpause();
    // Unpauses onto the normal clock and reloads the scene; startLevel plays the new scene's level at once.
    void Reload(bool startLevel);
    void ShowCountdown(int number);

    WeakRef<GameObject> _screen;
    WeakRef<GameObject> _buttons;
    WeakRef<Button> _resumeButton;
    WeakRef<Button> _retryButton;
    WeakRef<Button> _menuButton;
    WeakRef<Label> _countdownText;
    std::uint64_t _requestsSeen = 0;
    bool _paused = false;
    // The time scale the game runs on again after the pause.
    float _resumeTimeScale = 1.0f;
    // Real seconds left of the countdown; below 0 when none runs.
    float _countdownLeft = -1.0f;
    int _countdownShown = 0;
};
