#pragma once

class SocialNetworkSdk;

// Where kit code finds the current social-network SDK. The app sets it up at start-up; until then, and in tests that
// set none, a desktop SDK of its own stands in.
class SocialNetwork
{
public:
    static SocialNetworkSdk& Sdk();

    // The SDK is not owned: it must outlive its use here. Pass nullptr before destroying it.
    static void Use(SocialNetworkSdk* sdk);
};
