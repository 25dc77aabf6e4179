/*
 * Builds a Bullet capsule from a radius, a tip-to-tip height and the Transform's scale; the
 * setters just mark the collider for rebuilding.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/PhysicsFields.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

CapsuleCollider::CapsuleCollider(float radius, float height, const Vector3& center)
    : ComponentOf(center), _radius(radius), _height(height)
{
}

void CapsuleCollider::SetRadius(float radius)
{
    _radius = radius;
    MarkDirty();
}

void CapsuleCollider::SetHeight(float height)
{
    _height = height;
    MarkDirty();
}

void CapsuleCollider::Describe(FieldSet<CapsuleCollider>& fields)
{
    PhysicsFields::Positive(fields, "Radius", &CapsuleCollider::_radius);
    PhysicsFields::Positive(fields, "Height", &CapsuleCollider::_height);
    DescribeCollider(fields);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const
{
    // The cross-section has to stay round, so one factor serves both x and z.
    const float radius = std::max(std::abs(_radius) * std::max(scale.x, scale.z), MinimumSize);
    // Height 2 and radius 0.5 at scale 1 leave a straight part of 1; a height below the diameter
    // leaves 0, a sphere.
    const float height = std::abs(_height) * scale.y;
    // Bullet's capsule height is the straight part between the two caps.
    return std::make_unique<btCapsuleShape>(radius, std::max(height - 2.0f * radius, 0.0f));
}
