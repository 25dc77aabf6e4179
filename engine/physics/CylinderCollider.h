#pragma once

#include "engine/physics/Collider.h"

// A cylinder collider along the object's local y axis, with flat ends. The y scale scales the height, the larger of
// the x and z scales the radius.
class CylinderCollider : public ComponentOf<CylinderCollider, Collider>
{
public:
    explicit CylinderCollider(float radius = 0.5f, float height = 2.0f, const Vector3& center = Vector3(0.0f));

    float Radius() const { return _radius; }
    float Height() const { return _height; }
    void SetRadius(float radius);
    void SetHeight(float height);

    // Content fields: "Radius", "Height", "Center", "IsTrigger".
    static void Describe(FieldSet<CylinderCollider>& fields);

private:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

    float _radius;
    float _height;
};
