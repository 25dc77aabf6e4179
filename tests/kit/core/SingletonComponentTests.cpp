/*
 * Runs two singleton components in a real engine, one that survives a scene reload and one that is
 * replaced with its scene. The fixture loads a scene holding two copies of each, and the tests
 * then step frames by hand. Counters in the components show which copies were accepted as the
 * instance.
 */
#include "kit/core/SceneSingletonComponent.h"
#include "kit/core/SingletonComponent.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace GorvoGameKit::Core;

namespace
{
constexpr double Frame = 1.0 / 60.0;

struct AppWide : SingletonComponent<AppWide>
{
    // Static, so it outlives the engine of a single test and has to be set back by the fixture.
    static inline int Awakened = 0;
    void OnSingletonAwake() override { ++Awakened; }
};

struct PerScene : SceneSingletonComponent<PerScene>
{
    static inline int Awakened = 0;
    void OnSingletonAwake() override { ++Awakened; }
};

class SingletonTest : public ::testing::Test
{
protected:
    SingletonTest()
    {
        // Must come before LoadScene, since the first copies are awakened while the scene loads.
        AppWide::Awakened = 0;
        PerScene::Awakened = 0;
        _engine.LoadScene(
            [](Scene& scene)
            {
                // Creation order matters: the first copy of each type becomes the instance, and
                // the names let the tests tell it from the later one.
                scene.CreateObject("AppWide").AddComponent<AppWide>();
                scene.CreateObject("PerScene").AddComponent<PerScene>();
                scene.CreateObject("AppWide copy").AddComponent<AppWide>();
                scene.CreateObject("PerScene copy").AddComponent<PerScene>();
            });
    }
    Engine _engine;
};

TEST_F(SingletonTest, TheFirstCopyRegistersAndLaterCopiesDestroyTheirObject)
{
    ASSERT_NE(AppWide::Instance(), nullptr);
    EXPECT_EQ(AppWide::Instance()->GetGameObject().Name(), "AppWide");
    EXPECT_EQ(PerScene::Instance()->GetGameObject().Name(), "PerScene");
    EXPECT_EQ(AppWide::Awakened, 1);
    EXPECT_EQ(PerScene::Awakened, 1);
    // The count is read after a frame has run; of the four objects, the two named as copies are
    // gone.
    _engine.Frame(Frame);
    EXPECT_EQ(_engine.ActiveScene().ObjectCount(), 2u);
}

TEST_F(SingletonTest, AcrossASceneReload)
{
    AppWide* appWide = AppWide::Instance();
    // A weak reference can be tested after the reload has destroyed the old component, where a
    // plain pointer could not.
    WeakRef<PerScene> oldScene(PerScene::Instance());
    _engine.RequestSceneReload();
    _engine.Frame(Frame);
    EXPECT_FALSE(oldScene);
    EXPECT_EQ(AppWide::Instance(), appWide) << "the app-wide instance is still the first scene's";
    ASSERT_NE(PerScene::Instance(), nullptr);
    EXPECT_EQ(PerScene::Instance()->GetGameObject().Name(), "PerScene");
    EXPECT_EQ(AppWide::Awakened, 1);
    EXPECT_EQ(PerScene::Awakened, 2);
    EXPECT_EQ(_engine.ActiveScene().ObjectCount(), 2u) << "the new scene's app-wide copies destroyed themselves";
}

TEST_F(SingletonTest, AwaitInstanceCompletesOnceAnInstanceIsAlive)
{
    // With the loaded instance gone after the next frame, AwaitInstance really has something to
    // wait for.
    GameObject::Destroy(PerScene::Instance()->GetGameObject());
    _engine.Frame(Frame);
    ASSERT_EQ(PerScene::Instance(), nullptr);

    Task<PerScene*> waiting = PerScene::AwaitInstance();
    _engine.RunFrames(3, Frame);
    EXPECT_FALSE(waiting.IsCompleted());
    PerScene& created = GameObject::Create("Late").AddComponent<PerScene>();
    // The waiting task is checked after one more frame, and its result is the very component just
    // added.
    _engine.Frame(Frame);
    ASSERT_TRUE(waiting.IsCompleted());
    EXPECT_EQ(waiting.Result(), &created);
    EXPECT_TRUE(PerScene::AwaitInstance().IsCompleted()) << "with a live instance it completes at once";
}
} // namespace
