#include "kit/services/GameKitCore.h"

#include "engine/core/Engine.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SqliteStore.h"
#include "tests/engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using GorvoGameKit::Core::GameKitCore;

namespace
{
constexpr double Frame = 1.0 / 60.0;

// APP_LAUNCHES as another process reads it from the file, or -1 when the key is missing.
int LaunchesOnDisk(const TempFolder& data)
{
    const Result<std::vector<std::pair<std::string, int>>> entries = SqliteStore::ListEntries(data.Path());
    EXPECT_TRUE(entries) << entries.Error();
    for (const auto& [key, value] : entries.Value())
    {
        if (key == "APP_LAUNCHES")
        {
            return value;
        }
    }
    return -1;
}

// Three runs of the app on one data folder: each opens the store, builds its scene, plays a few frames with a scene
// reload in the middle and closes the store again.
TEST(AppLaunchesIntegrationTests, EveryRunOfTheAppAddsOneLaunchThatIsOnDiskFromItsFirstFrame)
{
    TempFolder data;
    for (int run = 1; run <= 3; ++run)
    {
        SqliteStore::OpenResult store = SqliteStore::Open(data.Path());
        ASSERT_TRUE(store.Store) << store.Error;
        Prefs::Use(store.Store.get());
        {
            Engine engine;
            engine.LoadScene([](Scene& scene) { scene.CreateObject("GameKitCore").AddComponent<GameKitCore>(); });
            EXPECT_EQ(LaunchesOnDisk(data), run == 1 ? -1 : run - 1);
            engine.Frame(Frame);
            EXPECT_EQ(LaunchesOnDisk(data), run) << "written and saved on the first frame";
            engine.RequestSceneReload();
            engine.RunFrames(3, Frame);
            EXPECT_EQ(GameKitCore::Instance()->GetAppLaunches(), run) << "a reload is not a launch";
        }
        Prefs::Use(nullptr);
    }
    EXPECT_EQ(LaunchesOnDisk(data), 3);
}
} // namespace
