#pragma once

#include "engine/platform/SocialNetworkSdk.h"

// The social-network SDK on the desktop: there is no network to reach, so initialisation succeeds at once and every
// app activation is counted and written to the info log. The window reports when it loses and regains the focus
// through SetGameHidden, which is how the desktop covers and uncovers the game.
class DesktopSocialNetworkSdk final : public SocialNetworkSdk
{
public:
    bool IsInitialized() const override { return _initialized; }
    // Initialised before onInitComplete runs, which happens before Init returns.
    void Init(InitCompleteCallback onInitComplete, HideGameCallback onHideGame,
              const std::string& authResponse) override;
    void ActivateApp() override;

    int Activations() const { return _activations; }

    // Tells the app-hidden callback that the game is now covered (true) or shown (false). Only changes are passed
    // on, so the window may report its focus as often as it likes; nothing is passed before Init.
    void SetGameHidden(bool hidden);

private:
    bool _initialized = false;
    bool _hidden = false;
    int _activations = 0;
    HideGameCallback _onHideGame;
};
