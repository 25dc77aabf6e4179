/*
 * Builds the two matrices that take a world point to the screen: the view from the object's
 * transform, then the projection from the camera's settings. Both are worked out afresh on each
 * call, and out-of-range settings are corrected in local copies only.
 */
#include "engine/core/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

Matrix4 Camera::ViewMatrix() const
{
    const Transform& transform = GetTransform();
    // The rightmost step applies first: shift, then turn back. For an unturned camera at z = 5, a
    // point at z = 8 comes to 3, and the mirror makes it -3.
    const Matrix4 worldToCamera =
        glm::mat4_cast(glm::inverse(transform.Rotation())) * glm::translate(Matrix4(1.0f), -transform.Position());
    // The world is left-handed (+z forward), OpenGL's view space right-handed (-z forward): mirror z.
    return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * worldToCamera;
}

Matrix4 Camera::ProjectionMatrix(float aspect) const
{
    const float fieldOfView = std::clamp(FieldOfView, 1.0f, 179.0f);
    const float nearPlane = std::max(NearClipPlane, 1e-3f);
    // Measured from the corrected near plane, so the depth range is never empty: near 0.1 with far
    // 0.15 gives far 0.2.
    const float farPlane = std::max(FarClipPlane, nearPlane * 2.0f);
    return glm::perspective(glm::radians(fieldOfView), aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

void Camera::Describe(FieldSet<Camera>& fields)
{
    fields.Field("FieldOfView", &Camera::FieldOfView);
    fields.Field("NearClipPlane", &Camera::NearClipPlane);
    fields.Field("FarClipPlane", &Camera::FarClipPlane);
    fields.Field("FogColor", &Camera::FogColor);
    fields.Field("FogStart", &Camera::FogStart);
    fields.Field("FogEnd", &Camera::FogEnd);
}
