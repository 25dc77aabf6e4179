#pragma once

#include "engine/physics/Collider.h"

// A sphere collider around the centre; the largest axis of the world scale scales the radius.
class SphereCollider : public ComponentOf<SphereCollider, Collider>
{
public:
    explicit SphereCollider(float radius = 0.5f, const Vector3& center = Vector3(0.0f));

    float Radius() const { return _radius; }
    void SetRadius(float radius);

    // Content fields: "Radius", "Center", "IsTrigger".
    static void Describe(FieldSet<SphereCollider>& fields);

private:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

    float _radius;
};
