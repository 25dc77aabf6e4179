#pragma once

// The math types the engine and the game speak: GLM vectors and quaternions under the names the game uses.
// Axes: +x right, +y up, +z forward (the road runs along +z).
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline constexpr Quaternion IdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};
