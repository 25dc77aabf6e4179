#include "engine/core/Camera.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Where a world point lands in normalised device coordinates (x right, y up, depth -1 near to 1 far).
Vector3 DeviceCoordinates(const Camera& camera, const Vector3& world, float aspect = 9.0f / 16.0f)
{
    const Vector4 clip = camera.ProjectionMatrix(aspect) * camera.ViewMatrix() * Vector4(world, 1.0f);
    return Vector3(clip) / clip.w;
}

class CameraTest : public ::testing::Test
{
protected:
    Engine _engine;
    GameObject& _object = _engine.ActiveScene().CreateObject("Camera");
    Camera& _camera = _object.AddComponent<Camera>();
};

TEST_F(CameraTest, LooksAlongItsForwardAxisWithItsRightOnTheRight)
{
    _object.GetTransform().SetPosition(Vector3(1.0f, 2.0f, -5.0f));
    // Ahead of the camera: the middle of the screen. To the world's right and above: right and up on the screen.
    EXPECT_LT(glm::length(Vector2(DeviceCoordinates(_camera, Vector3(1.0f, 2.0f, 5.0f)))), 1e-5f);
    const Vector3 rightAndUp = DeviceCoordinates(_camera, Vector3(2.0f, 2.5f, 0.0f));
    EXPECT_GT(rightAndUp.x, 0.0f);
    EXPECT_GT(rightAndUp.y, 0.0f);
    // Nearer is less deep.
    EXPECT_LT(DeviceCoordinates(_camera, Vector3(1.0f, 2.0f, 0.0f)).z, DeviceCoordinates(_camera, Vector3(1, 2, 50)).z);

    // Pitched down by 30 degrees (a positive turn about x), it sees a point 30 degrees below its height ahead in
    // the middle; its scale plays no part.
    _object.GetTransform().SetRotation(Quaternion(glm::radians(Vector3(30.0f, 0.0f, 0.0f))));
    _object.GetTransform().SetLocalScale(Vector3(3.0f, 0.5f, 2.0f));
    const float ahead = 4.0f;
    const Vector3 below(1.0f, 2.0f - ahead * std::tan(glm::radians(30.0f)), -5.0f + ahead);
    EXPECT_LT(glm::length(Vector2(DeviceCoordinates(_camera, below))), 1e-5f);
}

TEST_F(CameraTest, TheVerticalFieldOfViewSpansTheScreenHeight)
{
    _camera.FieldOfView = 60.0f;
    // A point 30 degrees above the view axis lies on the top edge, whatever the screen's shape.
    for (const float aspect : {9.0f / 16.0f, 16.0f / 9.0f})
    {
        const Vector3 top = DeviceCoordinates(_camera, Vector3(0.0f, std::tan(glm::radians(30.0f)), 1.0f), aspect);
        EXPECT_NEAR(top.y, 1.0f, 1e-5f) << aspect;
    }
}

TEST_F(CameraTest, SettingsOutOfRangeStillGiveAFiniteProjection)
{
    struct Row
    {
        float FieldOfView;
        float Near;
        float Far;
        float Aspect;
    };
    // field of view, near, far, aspect
    const Row rows[] = {{0.0f, 0.1f, 100.0f, 0.5f},   {200.0f, 0.1f, 100.0f, 0.5f}, {60.0f, 0.0f, 100.0f, 0.5f},
                        {60.0f, -1.0f, 100.0f, 0.5f}, {60.0f, 5.0f, 1.0f, 0.5f},    {60.0f, 0.1f, 100.0f, 0.0f}};
    for (const Row& row : rows)
    {
        _camera.FieldOfView = row.FieldOfView;
        _camera.NearClipPlane = row.Near;
        _camera.FarClipPlane = row.Far;
        const Vector3 ahead = DeviceCoordinates(_camera, Vector3(0.1f, 0.1f, 10.0f), row.Aspect);
        EXPECT_TRUE(std::isfinite(ahead.x) && std::isfinite(ahead.y) && std::isfinite(ahead.z))
            << row.FieldOfView << " " << row.Near << " " << row.Far << " " << row.Aspect;
    }
}
} // namespace
