#pragma once

#include "kit/core/SingletonComponent.h"

// Starts the social-network SDK once per app run and reports the app's activation to it, and stops the game's clock
// while the SDK covers the screen.
class FacebookKit : public GorvoGameKit::Core::SingletonComponent<FacebookKit>
{
protected:
    // An SDK that is initialised already only hears of the activation; otherwise it is initialised first.
    void OnSingletonAwake() override;

private:
    // The SDK's initialisation has ended: activate when it succeeded, log it otherwise (no retry).
    void InitCallback();
    // Time scale 1 when the game is shown again (whatever it was before it was hidden), 0 while it is covered.
    void OnHideGame(bool isGameShown);
};
