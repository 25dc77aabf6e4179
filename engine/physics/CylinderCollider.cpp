/*
 * Keeps a cylinder's radius and height and turns them, with the object's scale, into a Bullet
 * shape; the setters only store a value and mark the collider dirty.
 */
#include "engine/physics/CylinderCollider.h"

#include "engine/physics/PhysicsFields.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

CylinderCollider::CylinderCollider(float radius, float height, const Vector3& center)
    : ComponentOf(center), _radius(radius), _height(height)
{
}

void CylinderCollider::SetRadius(float radius)
{
    _radius = radius;
    MarkDirty();
}

void CylinderCollider::SetHeight(float height)
{
    _height = height;
    MarkDirty();
}

void CylinderCollider::Describe(FieldSet<CylinderCollider>& fields)
{
    PhysicsFields::Positive(fields, "Radius", &CylinderCollider::_radius);
    PhysicsFields::Positive(fields, "Height", &CylinderCollider::_height);
    DescribeCollider(fields);
}

std::unique_ptr<btCollisionShape> CylinderCollider::CreateShape(const Vector3& scale) const
{
    const float radius = std::max(std::abs(_radius) * std::max(scale.x, scale.z), MinimumSize);
    // Bullet takes half extents: height 2 at y scale 3 gives 3. The minimum applies to the full
    // height, before halving.
    const float halfHeight = std::max(std::abs(_height) * scale.y, MinimumSize) * 0.5f;
    auto shape = std::make_unique<btCylinderShape>(btVector3(radius, halfHeight, radius));
    // The smaller extent decides the margin, for a flat disc as for a thin rod.
    shape->setMargin(EdgeMargin(std::min(radius, halfHeight)));
    return shape;
}
