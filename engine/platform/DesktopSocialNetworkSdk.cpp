/*
 * Plays the network's part locally: Init completes within the call, and later focus changes go to
 * the callback it stored.
 */
#include "engine/platform/DesktopSocialNetworkSdk.h"

#include "engine/core/Log.h"

void DesktopSocialNetworkSdk::Init(InitCompleteCallback onInitComplete, HideGameCallback onHideGame,
                                   const std::string& /*authResponse*/)
{
    _initialized = true;
    // Stored before onInitComplete runs, so a SetGameHidden call made inside it already gets
    // through.
    _onHideGame = std::move(onHideGame);
    if (onInitComplete)
    {
        onInitComplete();
    }
}

void DesktopSocialNetworkSdk::ActivateApp()
{
    ++_activations;
    Log::Info("Social network: app activation {} recorded", _activations);
}

void DesktopSocialNetworkSdk::SetGameHidden(bool hidden)
{
    if (hidden == _hidden)
    {
        return;
    }
    _hidden = hidden;
    if (_onHideGame)
    {
        // The callback takes the opposite sense: true means shown.
        _onHideGame(!hidden);
    }
}
