/*
 * Supplies a Bullet sphere for a collider and marks the collider dirty when its radius changes.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/PhysicsFields.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

SphereCollider::SphereCollider(float radius, const Vector3& center) : ComponentOf(center), _radius(radius) {}

void SphereCollider::SetRadius(float radius)
{
    _radius = radius;
    MarkDirty();
}

void SphereCollider::Describe(FieldSet<SphereCollider>& fields)
{
    PhysicsFields::Positive(fields, "Radius", &SphereCollider::_radius);
    DescribeCollider(fields);
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const
{
    // A sphere cannot stretch per axis: radius 0.5 under scale (1, 3, 2) becomes 1.5. MinimumSize
    // keeps it from vanishing.
    const float largestScale = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(std::abs(_radius) * largestScale, MinimumSize));
}
