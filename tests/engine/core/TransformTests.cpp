#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace
{
void ExpectNear(const Matrix4& actual, const Matrix4& expected)
{
    for (int column = 0; column < 4; ++column)
    {
        EXPECT_TRUE(glm::all(glm::epsilonEqual(actual[column], expected[column], 1e-4f))) << "column " << column;
    }
}

Matrix4 Placement(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    return glm::scale(glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(rotation), scale);
}

class TransformTest : public ::testing::Test
{
protected:
    TransformTest()
    {
        _engine.LoadScene([](Scene&) {});
    }
    Engine _engine;
};

// A world pose set in one call, on a root and below a turned and scaled parent: the world values, the kept matrix and
// its inverse, a child's placement and the change stamp all follow it, at the first set and at every later one.
TEST_F(TransformTest, WorldPoseSetInOneCallShowsInEveryWorldValue)
{
    struct Case
    {
        const char* Name;
        bool Parented;
    };
    for (const Case& row : {Case{"root", false}, Case{"below a parent", true}})
    {
        SCOPED_TRACE(row.Name);
        GameObject& parent = GameObject::Create("Parent");
        parent.GetTransform().SetPosition({1, 2, 3});
        parent.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)));
        parent.GetTransform().SetLocalScale(Vector3(2.0f));
        GameObject& object = GameObject::Create("Object");
        Transform& transform = object.GetTransform();
        if (row.Parented)
        {
            transform.SetParent(&parent.GetTransform(), false);
        }
        transform.SetLocalScale({1.0f, 3.0f, 0.5f});
        GameObject& child = GameObject::Create("Child");
        child.GetTransform().SetParent(&transform, false);
        child.GetTransform().SetLocalPosition({0, 0, 1});

        const struct
        {
            Vector3 Position;
            Quaternion Rotation;
        } poses[] = {
            {{4, -1, 7}, glm::angleAxis(glm::radians(30.0f), glm::normalize(Vector3(1, 1, 0)))},
            {{-2, 5, 0}, glm::angleAxis(glm::radians(-120.0f), Vector3(0, 0, 1))},
        };
        for (const auto& pose : poses)
        {
            const Vector3 lossyScale = transform.LossyScale();
            const std::uint64_t stampBefore = transform.WorldChangeStamp();
            // Read once before, so that a kept matrix that is not replaced shows.
            (void)transform.LocalToWorldMatrix();
            (void)child.GetTransform().LocalToWorldMatrix();
            // Not of unit length: the transform keeps the rotation normalised.
            const Matrix4& made = transform.SetPositionAndRotation(pose.Position, pose.Rotation * 2.0f);
            // The matrix made at once is the kept one, to the bit what a later read would make from the local values.
            EXPECT_EQ(&made, &transform.LocalToWorldMatrix());
            const Matrix4 local =
                Placement(transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale());
            EXPECT_EQ(made, row.Parented ? parent.GetTransform().LocalToWorldMatrix() * local : local);

            EXPECT_NE(transform.WorldChangeStamp(), stampBefore);
            EXPECT_EQ(transform.WorldChangeStamp(), Transform::LastChangeStamp());
            EXPECT_TRUE(glm::all(glm::epsilonEqual(transform.Position(), pose.Position, 1e-4f)));
            EXPECT_NEAR(std::abs(glm::dot(transform.Rotation(), pose.Rotation)), 1.0f, 1e-5f);
            EXPECT_NEAR(glm::length(transform.LocalRotation()), 1.0f, 1e-6f);
            const Matrix4 expected = Placement(pose.Position, pose.Rotation, lossyScale);
            ExpectNear(transform.LocalToWorldMatrix(), expected);
            ExpectNear(transform.WorldToLocalMatrix(), glm::inverse(expected));
            EXPECT_TRUE(glm::all(
                glm::epsilonEqual(child.GetTransform().Position(), Vector3(expected * Vector4(0, 0, 1, 1)), 1e-4f)));
        }
    }
}
} // namespace
