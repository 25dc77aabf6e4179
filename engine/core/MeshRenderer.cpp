#include "engine/core/MeshRenderer.h"

#include <limits>

Bounds MeshRenderer::WorldBounds() const
{
    const float height = Mesh == MeshKind::Plane ? 0.0f : 0.5f;
    const Matrix4 toWorld = GetTransform().LocalToWorldMatrix();
    Bounds bounds{Vector3(std::numeric_limits<float>::max()), Vector3(std::numeric_limits<float>::lowest())};
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? height : -height, (corner & 4) ? 0.5f : -0.5f);
        const Vector3 world(toWorld * Vector4(local, 1.0f));
        bounds.Min = glm::min(bounds.Min, world);
        bounds.Max = glm::max(bounds.Max, world);
    }
    return bounds;
}

void MeshRenderer::Describe(FieldSet<MeshRenderer>& fields)
{
    fields.Enum("Mesh", &MeshRenderer::Mesh,
                {{"Box", MeshKind::Box},
                 {"Sphere", MeshKind::Sphere},
                 {"Cylinder", MeshKind::Cylinder},
                 {"Capsule", MeshKind::Capsule},
                 {"Plane", MeshKind::Plane},
                 {"Pin", MeshKind::Pin}});
    fields.Field("Color", &MeshRenderer::Color);
    fields.Field("Visible", &MeshRenderer::Visible);
    fields.Field("BlobShadow", &MeshRenderer::BlobShadow);
}
