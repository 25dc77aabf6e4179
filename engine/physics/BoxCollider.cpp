/*
 * Turns a box's full size and the Transform's scale into a Bullet box shape; a new size just marks
 * the collider for rebuilding.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/PhysicsFields.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

BoxCollider::BoxCollider(const Vector3& size, const Vector3& center) : ComponentOf(center), _size(size) {}

void BoxCollider::SetSize(const Vector3& size)
{
    _size = size;
    MarkDirty();
}

void BoxCollider::Describe(FieldSet<BoxCollider>& fields)
{
    PhysicsFields::Positive(fields, "Size", &BoxCollider::_size);
    DescribeCollider(fields);
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const
{
    // Bullet takes half extents: size (2, 1, 1) at scale (1, 3, 1) gives (1, 1.5, 0.5).
    const Vector3 half = glm::max(glm::abs(_size) * scale, Vector3(MinimumSize)) * 0.5f;
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    shape->setMargin(EdgeMargin(std::min({half.x, half.y, half.z})));
    return shape;
}
