/*
 * Works out where a mesh lies in the world, whether it casts a shadow, and which fields it exposes
 * by name. Bounds come from the unit box's corners put through the object's matrix, so no vertices
 * are read and a rotated sphere's box can be larger than the sphere.
 */
#include "engine/core/MeshRenderer.h"

#include <limits>

Bounds MeshRenderer::WorldBounds() const
{
    return WorldBounds(GetTransform().LocalToWorldMatrix());
}

Bounds MeshRenderer::WorldBounds(const Matrix4& toWorld) const
{
    const float height = Mesh == MeshKind::Plane ? 0.0f : 0.5f;
    // Starting inside out lets the first corner replace both ends.
    Bounds bounds{Vector3(std::numeric_limits<float>::max()), Vector3(std::numeric_limits<float>::lowest())};
    for (int corner = 0; corner < 8; ++corner)
    {
        // The corner's bits choose the sides of x, y and z: corner 5 (binary 101) is (0.5,
        // -height, 0.5).
        const Vector3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? height : -height, (corner & 4) ? 0.5f : -0.5f);
        const Vector3 world(toWorld * Vector4(local, 1.0f));
        bounds.Min = glm::min(bounds.Min, world);
        bounds.Max = glm::max(bounds.Max, world);
    }
    return bounds;
}

bool MeshRenderer::CastsShadow() const
{
    return Color.w >= 1.0f && Material == MaterialKind::Flat && Mesh != MeshKind::Plane;
}

void MeshRenderer::Describe(FieldSet<MeshRenderer>& fields)
{
    // A kind added to the enum needs a row here to have a name.
    fields.Enum("Mesh", &MeshRenderer::Mesh,
                {{"Box", MeshKind::Box},
                 {"Sphere", MeshKind::Sphere},
                 {"Cylinder", MeshKind::Cylinder},
                 {"Capsule", MeshKind::Capsule},
                 {"Plane", MeshKind::Plane},
                 {"Pin", MeshKind::Pin},
                 {"Cone", MeshKind::Cone},
                 {"Pear", MeshKind::Pear},
                 {"Apple", MeshKind::Apple}});
    fields.Field("Color", &MeshRenderer::Color);
    fields.Enum("Material", &MeshRenderer::Material,
                {{"Flat", MaterialKind::Flat},
                 {"Lane", MaterialKind::Lane},
                 {"Gutter", MaterialKind::Gutter},
                 {"Hole", MaterialKind::Hole},
                 {"Ground", MaterialKind::Ground},
                 {"Veil", MaterialKind::Veil}});
    fields.Field("Visible", &MeshRenderer::Visible);
    fields.Field("BlobShadow", &MeshRenderer::BlobShadow);
}
