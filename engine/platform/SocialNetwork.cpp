/*
 * Hands out the SDK last passed to Use, or one shared desktop SDK while that pointer is null.
 */
#include "engine/platform/SocialNetwork.h"

#include "engine/platform/DesktopSocialNetworkSdk.h"

namespace
{
SocialNetworkSdk* current = nullptr;
} // namespace

SocialNetworkSdk& SocialNetwork::Sdk()
{
    static DesktopSocialNetworkSdk standIn;
    return current != nullptr ? *current : standIn;
}

void SocialNetwork::Use(SocialNetworkSdk* sdk)
{
    current = sdk;
}
