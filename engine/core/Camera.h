#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

// A perspective view of the scene from its object's world position and rotation: it looks along the object's forward
// axis (+z) with the object's up axis (+y) up. The renderer draws through the first active camera of the scene.
class Camera : public ComponentOf<Camera>
{
public:
    // The vertical field of view in degrees; the horizontal one follows from the screen's shape.
    float FieldOfView = 60.0f;
    // Distances from the camera between which things are drawn.
    float NearClipPlane = 0.1f;
    float FarClipPlane = 200.0f;
    // Distance haze: from FogStart to FogEnd metres things fade into FogColor, and beyond FogEnd nothing is drawn.
    // A FogEnd not beyond FogStart means no haze.
    Vector4 FogColor{0.9f, 0.95f, 1.0f, 1.0f};
    float FogStart = 0.0f;
    float FogEnd = 0.0f;

    bool HasFog() const { return FogEnd > FogStart; }

    // World space to OpenGL's view space, where the camera looks down -z with +x to the right and +y up (the
    // world's +z forward becomes -z). The object's scale plays no part.
    Matrix4 ViewMatrix() const;
    // View space to clip space for a screen of that width divided by its height. Settings out of range (a field of
    // view outside 1..179 degrees, a near plane at or behind the camera, a far plane not beyond the near one) are
    // brought into range rather than giving a broken picture.
    Matrix4 ProjectionMatrix(float aspect) const;

    static void Describe(FieldSet<Camera>& fields);
};
