/*
 * Plays every shipped level at three skill settings with the built-in player and checks, frame by
 * frame, that the ball and the hazards just ahead of it are on screen. Each attempt runs in its
 * own game scene and adds its frames, camera shots and problems to one shared record. The test
 * judges that record only after the last attempt, so a single run reports problems from all levels
 * together.
 */
#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiPointerSource.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/RoadReader.h"
#include "game/gameplay/Ball.h"
#include "game/level/RoadManager.h"
#include "game/presentation/CameraController.h"
#include "tests/game/core/GameSceneRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
// Seconds of rolling ahead within which a hazard must be in view.
constexpr float HazardWarningSeconds = 2.0f;

// Where a world point lands on the screen, in the view of the scene's camera: inside when in front of the camera and
// within the picture's edges.
bool InView(const Camera& camera, const Vector3& point)
{
    // The casts matter: as integers, 1080 / 1920 would be 0 instead of 0.5625.
    const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    const Vector4 clip = camera.ProjectionMatrix(aspect) * camera.ViewMatrix() * Vector4(point, 1.0f);
    // Compares against w instead of dividing by it, so a point behind the camera, where w is
    // negative, is rejected without its mirrored position ever counting.
    return clip.w > camera.NearClipPlane && std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w;
}

// Totals over all attempts. Problems are collected as text instead of failing at once, so that the
// final report can be cut to a readable length.
struct Watch
{
    int Frames = 0;
    std::vector<std::string> Problems;
    std::set<std::string> Shots;
};

// One attempt at a shipped level by the built-in player; at every frame of play (Game and the final stage) the ball
// and every hazard within the next seconds of rolling must lie inside the view.
void WatchAttempt(int level, float skill, Watch& watch)
{
    Screen::Set(1080, 1920);
    UiInput::Reset();
    AutoPlayer player(skill, 1, 3);
    // The level is written to the store while the rig is being set up, so the game starts on it.
    // It counts from 0, while the messages print it from 1.
    GameSceneRig rig([level](PersistentStore& store) { store.SetInt("LEVEL", level); });
    ASSERT_TRUE(rig.Content);
    UiPointerSource finger(rig.Engine, &player);
    rig.Engine.SetPointerSource(&finger);
    std::vector<BoxCollider*> volumes;
    // The cap of 5400 frames, 90 seconds at 60 frames a second, ends an attempt that never
    // finishes; the check after the loop then fails.
    for (int frame = 0; frame < 60 * 90 && !player.Finished(); ++frame)
    {
        rig.Frames(1);
        const GameManager& manager = rig.Manager();
        if (manager.GameState() != GameState::Game && manager.GameState() != GameState::Final)
        {
            continue;
        }
        // Looked up again every frame, because a reload replaces the scene and would leave an
        // older pointer dangling.
        const Camera* camera = rig.Engine.ActiveScene().FindFirst<Camera>();
        const CameraController* controller = Services::Instance()->CameraController();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(controller, nullptr);
        const std::string shot(controller->CurrentState());
        watch.Shots.insert(shot);
        ++watch.Frames;
        const Ball& ball = *manager.Ball();
        const Vector3 centre = ball.GetTransform().Position();
        const std::string where = "level " + std::to_string(level + 1) + " skill " + std::to_string(skill) + " frame " +
                                  std::to_string(frame) + " in " + shot + ": ";
        if (!InView(*camera, centre))
        {
            watch.Problems.push_back(where + "the ball is out of view");
        }
        // Hazards are checked only while the ball rolls along the road; in the final stage just
        // the ball has to be visible.
        if (manager.GameState() != GameState::Game)
        {
            continue;
        }
        // With the ball at z 10 and a speed of 6, hazards up to z 22 count.
        const float reach = centre.z + HazardWarningSeconds * ball.SpeedZ();
        volumes.clear();
        Services::Instance()->RoadManager()->GetGameObject().GetComponentsInChildren(volumes);
        for (const BoxCollider* volume : volumes)
        {
            const GameObject& object = volume->GetGameObject();
            if (!volume->IsTrigger() || !(object.CompareTag(Ball::GutterTag) || object.CompareTag(Ball::HoleTag) ||
                                          object.CompareTag(Ball::ObstacleTag)))
            {
                continue;
            }
            const Bounds box = RoadReader::WorldBox(*volume);
            // Skips what lies wholly behind the ball or starts beyond the reach. A box around the
            // ball stays in: with the ball at 10 and a box from 8 to 14, the clamp below moves the
            // tested point from 8 to 10.
            if (box.Max.z < centre.z || box.Min.z > reach)
            {
                continue;
            }
            // The nearest part of it ahead of the ball, on the road's surface.
            const Vector3 point(box.Center().x, 0.0f, std::clamp(box.Min.z, centre.z, reach));
            if (!InView(*camera, point))
            {
                watch.Problems.push_back(where + "the " + std::string(object.Tag()) + " \"" + object.Name() +
                                         "\" ahead is out of view");
            }
        }
    }
    EXPECT_TRUE(player.Finished()) << "level " << level + 1;
    // The engine outlives the pointer source, which is destroyed first as the later local, so the
    // engine must let go of it here.
    rig.Engine.SetPointerSource(nullptr);
    UiInput::Reset();
}

TEST(CameraFramingTest, TheBallAndTheHazardsAheadStayInViewInEveryShotOfEveryShippedLevel)
{
    Log::SetQuiet(true);
    Watch watch;
    int levels = 0;
    {
        // This rig serves only to count the levels; the inner scope destroys it before the
        // attempts create their own.
        GameSceneRig rig;
        ASSERT_TRUE(rig.Content);
        levels = static_cast<int>(rig.Content->LevelSequences().size());
    }
    for (const float skill : {1.0f, 0.5f, 0.0f})
    {
        for (int level = 0; level < levels; ++level)
        {
            WatchAttempt(level, skill, watch);
        }
    }
    Log::SetQuiet(false);
    // Without this an attempt loop that never reached play would pass, as no frames also means no
    // problems.
    EXPECT_GT(watch.Frames, 1000);
    for (const char* shot : {"Follow", "Strike", "Split", "FinalUser", "FinalShoot"})
    {
        EXPECT_TRUE(watch.Shots.contains(shot)) << "the levels were played through the " << shot << " shot";
    }
    const std::size_t shown = std::min<std::size_t>(watch.Problems.size(), 20);
    std::string problems;
    for (std::size_t i = 0; i < shown; ++i)
    {
        problems += watch.Problems[i] + "\n";
    }
    EXPECT_TRUE(watch.Problems.empty()) << watch.Problems.size() << " frames with something out of view, first:\n"
                                        << problems;
}
} // namespace
