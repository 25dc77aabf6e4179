#pragma once

#include <functional>
#include <string>

// The social-network SDK: initialisation, the app-activation report, and the callback by which it tells the app that
// it covers or uncovers the game. Kit code reaches the current one through SocialNetwork::Sdk(). Main thread only,
// callbacks included.
class SocialNetworkSdk
{
public:
    using InitCompleteCallback = std::function<void()>;
    // isGameShown: false when the SDK has just covered the game, true when it has uncovered it again.
    using HideGameCallback = std::function<void(bool isGameShown)>;

    virtual ~SocialNetworkSdk() = default;

    // True once an initialisation has succeeded.
    virtual bool IsInitialized() const = 0;
    // Starts the SDK. onInitComplete runs once when the initialisation ends, successful or not (IsInitialized tells
    // which); onHideGame runs whenever the SDK covers or uncovers the game from then on. An empty authResponse
    // means no stored login. The SDK keeps the callbacks for good, so they must stay safe to call.
    virtual void Init(InitCompleteCallback onInitComplete, HideGameCallback onHideGame,
                      const std::string& authResponse) = 0;
    // Records that the app was activated (launched or brought back).
    virtual void ActivateApp() = 0;
};
