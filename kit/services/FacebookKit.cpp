/*
 * Brings the social-network SDK up when the kit's singleton awakes and keeps the game's clock in
 * step with the SDK's screens. Activation is reported on either path: directly when the SDK
 * already runs, or from InitCallback once initialisation has ended.
 */
#include "kit/services/FacebookKit.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/WeakRef.h"
#include "engine/platform/SocialNetwork.h"
#include "engine/platform/SocialNetworkSdk.h"

void FacebookKit::OnSingletonAwake()
{
    SocialNetworkSdk& sdk = SocialNetwork::Sdk();
    if (sdk.IsInitialized())
    {
        sdk.ActivateApp();
        return;
    }
    // The SDK keeps its callbacks for as long as it lives, which may be longer than this kit.
    WeakRef<FacebookKit> self(this);
    // Both callbacks look the kit up again when they run, so a call that arrives after the kit is
    // gone does nothing.
    sdk.Init(
        [self]
        {
            if (FacebookKit* kit = self.Get())
            {
                kit->InitCallback();
            }
        },
        [self](bool isGameShown)
        {
            if (FacebookKit* kit = self.Get())
            {
                kit->OnHideGame(isGameShown);
            }
        },
        "");
}

void FacebookKit::InitCallback()
{
    SocialNetworkSdk& sdk = SocialNetwork::Sdk();
    // The SDK's state is asked here because the callback itself carries no result.
    if (sdk.IsInitialized())
    {
        sdk.ActivateApp();
    }
    else
    {
        Log::Info("Failed to Initialize the Facebook SDK");
    }
}

void FacebookKit::OnHideGame(bool isGameShown)
{
    Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}
