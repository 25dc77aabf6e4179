#include "engine/core/Log.h"
#include "engine/platform/DesktopSocialNetworkSdk.h"
#include "engine/platform/DesktopTrackingPermissionPrompt.h"
#include "engine/platform/RecordingSocialNetworkSdk.h"
#include "engine/platform/SocialNetwork.h"
#include "engine/platform/TrackingPermission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(DesktopSocialNetworkSdkTests, InitialisesAtOnceAndCountsActivations)
{
    DesktopSocialNetworkSdk sdk;
    EXPECT_FALSE(sdk.IsInitialized());
    // Read inside the callback, because code that runs on completion may ask at once: the state
    // must have switched before the callback, not after it.
    bool initializedWhenCalledBack = false;
    int completions = 0;
    sdk.Init(
        [&]
        {
            ++completions;
            initializedWhenCalledBack = sdk.IsInitialized();
        },
        [](bool) {}, "");
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(initializedWhenCalledBack);

    LogCapture capture;
    sdk.ActivateApp();
    sdk.ActivateApp();
    EXPECT_EQ(sdk.Activations(), 2);
    EXPECT_EQ(capture.Infos(), (std::vector<std::string>{"Social network: app activation 1 recorded",
                                                         "Social network: app activation 2 recorded"}));
}

TEST(DesktopSocialNetworkSdkTests, TheWindowsFocusReachesTheAppHiddenCallbackOnlyWhenItChanges)
{
    DesktopSocialNetworkSdk sdk;
    std::vector<bool> shown;
    sdk.SetGameHidden(true); // before Init there is nobody to tell
    sdk.Init([] {}, [&](bool isGameShown) { shown.push_back(isGameShown); }, "");
    sdk.SetGameHidden(false);
    sdk.SetGameHidden(true);
    sdk.SetGameHidden(true);
    sdk.SetGameHidden(false);
    sdk.SetGameHidden(false);
    // The hidden state set before Init is remembered, so the first false is a change and reports
    // true. The repeated true and the repeated false report nothing, which leaves three reports
    // from the five calls after Init.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
}

// What kit code meets when the app has set nothing up, and that Use(nullptr) brings it back.
TEST(SocialNetworkAndTrackingPermissionTests, WithNothingSetUpTheDesktopOnesStandIn)
{
    RecordingSocialNetworkSdk recording;
    DesktopTrackingPermissionPrompt desktop;
    SocialNetwork::Use(&recording);
    TrackingPermission::Use(&desktop);
    EXPECT_EQ(&SocialNetwork::Sdk(), &recording);
    EXPECT_EQ(&TrackingPermission::Prompt(), &desktop);
    SocialNetwork::Use(nullptr);
    TrackingPermission::Use(nullptr);

    int completions = 0;
    SocialNetwork::Sdk().Init([&] { ++completions; }, [](bool) {}, "");
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(SocialNetwork::Sdk().IsInitialized());

    TrackingPermissionPrompt& prompt = TrackingPermission::Prompt();
    bool resolved = false;
    prompt.Ask([&] { resolved = true; });
    // Ask returns without having run the callback, so a caller must not expect an answer within
    // the call.
    EXPECT_FALSE(resolved);
    EXPECT_FALSE(prompt.IsSupported());
    EXPECT_FALSE(prompt.IsGranted());
    EXPECT_FALSE(prompt.IsAlreadyAsked());
}
} // namespace
