/*
 * Init stores the callbacks and the test fires them later: CompleteInit uses its callback up,
 * while ShowGame can run the other repeatedly.
 */
#include "engine/platform/RecordingSocialNetworkSdk.h"

#include <utility>

void RecordingSocialNetworkSdk::Init(InitCompleteCallback onInitComplete, HideGameCallback onHideGame,
                                     const std::string& authResponse)
{
    _calls.push_back("Init");
    // A second Init replaces a callback still waiting, which then never runs.
    _onInitComplete = std::move(onInitComplete);
    _onHideGame = std::move(onHideGame);
    _authResponse = authResponse;
}

void RecordingSocialNetworkSdk::CompleteInit(bool succeeds)
{
    // Set before the callback runs, since that may ask IsInitialized how it ended.
    _initialized = succeeds;
    // Taken out first: the callback runs once, even if it starts another initialisation.
    const InitCompleteCallback callback = std::exchange(_onInitComplete, nullptr);
    if (callback)
    {
        callback();
    }
}

void RecordingSocialNetworkSdk::ShowGame(bool isGameShown)
{
    if (_onHideGame)
    {
        _onHideGame(isGameShown);
    }
}
