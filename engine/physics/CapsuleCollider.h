#pragma once

#include "engine/physics/Collider.h"

// A capsule collider along the object's local y axis: total height from tip to tip (at least the diameter), radius of
// the caps. The y scale scales the height, the larger of the x and z scales the radius.
class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider>
{
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, const Vector3& center = Vector3(0.0f));

    float Radius() const { return _radius; }
    float Height() const { return _height; }
    void SetRadius(float radius);
    void SetHeight(float height);

    // Content fields: "Radius", "Height", "Center", "IsTrigger".
    static void Describe(FieldSet<CapsuleCollider>& fields);

private:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

    float _radius;
    float _height;
};
