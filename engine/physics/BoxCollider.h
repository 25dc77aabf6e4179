#pragma once

#include "engine/physics/Collider.h"

// A box collider: full size along the object's local axes, around the centre.
class BoxCollider : public ComponentOf<BoxCollider, Collider>
{
public:
    explicit BoxCollider(const Vector3& size = Vector3(1.0f), const Vector3& center = Vector3(0.0f));

    const Vector3& Size() const { return _size; }
    void SetSize(const Vector3& size);

    // Content fields: "Size", "Center", "IsTrigger".
    static void Describe(FieldSet<BoxCollider>& fields);

private:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

    Vector3 _size;
};
