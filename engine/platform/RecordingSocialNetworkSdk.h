#pragma once

#include "engine/platform/SocialNetworkSdk.h"

#include <string>
#include <vector>

// A social-network SDK for tests. Its initialisation stays pending until the test ends it, with success or failure;
// it can also start out initialised, as after an initialisation earlier in the process. Every call is recorded, in
// order: "Init" and "ActivateApp".
class RecordingSocialNetworkSdk final : public SocialNetworkSdk
{
public:
    void MarkInitialized() { _initialized = true; }
    // Ends the pending initialisation: runs the init-complete callback once, initialised or not.
    void CompleteInit(bool succeeds);
    // Runs the app-hidden callback of the latest Init, as the SDK does when it covers (false) or uncovers (true) the
    // game.
    void ShowGame(bool isGameShown);

    const std::vector<std::string>& Calls() const { return _calls; }
    const std::string& AuthResponse() const { return _authResponse; }

    bool IsInitialized() const override { return _initialized; }
    void Init(InitCompleteCallback onInitComplete, HideGameCallback onHideGame,
              const std::string& authResponse) override;
    void ActivateApp() override { _calls.push_back("ActivateApp"); }

private:
    bool _initialized = false;
    std::vector<std::string> _calls;
    std::string _authResponse;
    InitCompleteCallback _onInitComplete;
    HideGameCallback _onHideGame;
};
