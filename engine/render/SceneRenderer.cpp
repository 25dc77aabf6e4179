#include "engine/render/SceneRenderer.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/render/ProceduralMesh.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace
{
constexpr const char* MeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec3 aNormal0;
layout(location = 7) in vec3 aNormal1;
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main()
{
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

constexpr const char* MeshFragmentShader = R"(
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
layout(location = 0) out vec4 oColor;
void main()
{
    // A plane seen from below shows its underside lit as such.
    vec3 normal = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, normal.y * 0.5 + 0.5);
    vec3 light = ambient + uLightColor * max(dot(normal, uLightDirection), 0.0);
    oColor = vec4(vColor.rgb * light, vColor.a);
}
)";

constexpr const char* SpriteVertexShader = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uAxisX;
uniform vec3 uAxisY;
out vec2 vCorner;
out vec4 vColor;
void main()
{
    vec3 world = aCenterSize.xyz + (aCorner.x * uAxisX + aCorner.y * uAxisY) * aCenterSize.w;
    vCorner = aCorner * 2.0;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* SpriteFragmentShader = R"(
in vec2 vCorner;
in vec4 vColor;
uniform float uSolidRadius;
layout(location = 0) out vec4 oColor;
void main()
{
    float coverage = 1.0 - smoothstep(uSolidRadius, 1.0, length(vCorner));
    if (coverage <= 0.0)
    {
        discard;
    }
    oColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// Towards the light: from above, behind the camera and a little to its left, so that the faces the camera sees are
// lit and the sides keep some shade. An upward face gets sky ambient plus most of the light: its authored colour.
const Vector3 LightDirection = glm::normalize(Vector3(-0.35f, 0.85f, -0.4f));
const Vector3 LightColor(0.6f, 0.6f, 0.58f);
const Vector3 SkyAmbient(0.5f, 0.52f, 0.56f);
const Vector3 GroundAmbient(0.3f, 0.29f, 0.3f);

// Blob shadows: darkness right on the surface, and the height above it at which they are gone.
constexpr float ShadowAlpha = 0.45f;
constexpr float ShadowFadeHeight = 4.0f;
// Lifts shadows off the surface they lie on, against depth fighting.
constexpr float ShadowLift = 0.005f;
// A surface counts as below a caster whose bottom it reaches to within this much.
constexpr float SurfaceTolerance = 0.05f;
// The solid parts of a shadow's and a particle's disc, as fractions of their radius; they soften beyond.
constexpr float ShadowSolidRadius = 0.3f;
constexpr float ParticleSolidRadius = 0.55f;

constexpr GLuint SpriteCornerLocation = 0;
constexpr GLuint SpriteCenterLocation = 1;
constexpr GLuint SpriteColorLocation = 2;

GpuMesh::Instance MakeInstance(const Matrix4& model, const Vector4& color)
{
    const glm::mat3 linear(model);
    // A flattened object has no inverse; its normals keep the plain transform, which is right for a plane.
    const glm::mat3 normals = std::abs(glm::determinant(linear)) > 1e-12f ? glm::inverseTranspose(linear) : linear;
    return {model, normals, color};
}

// Grows an array buffer to hold at least count items of size bytes, keeping the larger size for later frames.
void Reserve(GLuint buffer, std::size_t& capacity, std::size_t count, std::size_t size)
{
    if (count <= capacity)
    {
        return;
    }
    capacity = std::max(count, capacity * 2);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity * size), nullptr, GL_STREAM_DRAW);
}
} // namespace

Result<std::unique_ptr<SceneRenderer>> SceneRenderer::Create(std::string_view versionLine)
{
    Result<std::unique_ptr<ShaderProgram>> meshProgram =
        ShaderProgram::Build(versionLine, MeshVertexShader, MeshFragmentShader);
    if (!meshProgram)
    {
        return Result<std::unique_ptr<SceneRenderer>>::Failure("Mesh shader: " + meshProgram.Error());
    }
    Result<std::unique_ptr<ShaderProgram>> spriteProgram =
        ShaderProgram::Build(versionLine, SpriteVertexShader, SpriteFragmentShader);
    if (!spriteProgram)
    {
        return Result<std::unique_ptr<SceneRenderer>>::Failure("Sprite shader: " + spriteProgram.Error());
    }
    return std::unique_ptr<SceneRenderer>(
        new SceneRenderer(std::move(meshProgram.Value()), std::move(spriteProgram.Value())));
}

SceneRenderer::SceneRenderer(std::unique_ptr<ShaderProgram> meshProgram, std::unique_ptr<ShaderProgram> spriteProgram)
    : _meshProgram(std::move(meshProgram)), _spriteProgram(std::move(spriteProgram)),
      _meshViewProjection(_meshProgram->Uniform("uViewProjection")),
      _lightDirection(_meshProgram->Uniform("uLightDirection")), _lightColor(_meshProgram->Uniform("uLightColor")),
      _skyAmbient(_meshProgram->Uniform("uSkyAmbient")), _groundAmbient(_meshProgram->Uniform("uGroundAmbient")),
      _spriteViewProjection(_spriteProgram->Uniform("uViewProjection")),
      _spriteAxisX(_spriteProgram->Uniform("uAxisX")), _spriteAxisY(_spriteProgram->Uniform("uAxisY")),
      _spriteSolidRadius(_spriteProgram->Uniform("uSolidRadius"))
{
    for (std::size_t kind = 0; kind < MeshKindCount; ++kind)
    {
        _meshes[kind] = std::make_unique<GpuMesh>(ProceduralMesh::Build(MeshRenderer::MeshKind(kind)));
    }
    glGenBuffers(1, &_instanceBuffer);

    const Vector2 corners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    glGenVertexArrays(1, &_spriteArray);
    glGenBuffers(1, &_spriteCorners);
    glGenBuffers(1, &_spriteBuffer);
    glBindVertexArray(_spriteArray);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(SpriteCornerLocation);
    glVertexAttribPointer(SpriteCornerLocation, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2), nullptr);
    for (const GLuint location : {SpriteCenterLocation, SpriteColorLocation})
    {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer()
{
    glDeleteBuffers(1, &_spriteBuffer);
    glDeleteBuffers(1, &_spriteCorners);
    glDeleteVertexArrays(1, &_spriteArray);
    glDeleteBuffers(1, &_instanceBuffer);
}

void SceneRenderer::Render(const Scene& scene, const Camera& camera, float aspect, RenderStats& stats)
{
    Collect(scene, camera);
    CollectShadows();
    CollectParticles(scene);
    UploadMeshInstances();

    const Matrix4 viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // The view mirrors z (Camera::ViewMatrix), so outward faces turn clockwise on the screen.
    glFrontFace(GL_CW);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawMeshes(viewProjection, 0, _opaqueBatches, stats);

    // Everything after the opaque meshes blends over what is behind it and hides nothing.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    DrawSprites(viewProjection, 0, _shadowCount, Vector3(1, 0, 0), Vector3(0, 0, 1), ShadowSolidRadius, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    DrawMeshes(viewProjection, _opaqueBatches, int(_batches.size()), stats);
    const Transform& view = camera.GetTransform();
    DrawSprites(viewProjection, _shadowCount, int(_sprites.size()) - _shadowCount, view.Right(), view.Up(),
                ParticleSolidRadius, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void SceneRenderer::Collect(const Scene& scene, const Camera& camera)
{
    _renderers.clear();
    for (const GameObject* root : scene.Roots())
    {
        root->GetComponentsInChildren(_renderers);
    }
    for (std::vector<GpuMesh::Instance>& instances : _opaque)
    {
        instances.clear();
    }
    _translucent.clear();
    _surfaces.clear();
    _shadowCasters.clear();
    const Vector3 eye = camera.GetTransform().Position();
    const Vector3 forward = camera.GetTransform().Forward();
    for (const MeshRenderer* renderer : _renderers)
    {
        if (!renderer->Visible)
        {
            continue;
        }
        const Matrix4 model = renderer->GetTransform().LocalToWorldMatrix();
        const GpuMesh::Instance instance = MakeInstance(model, renderer->Color);
        if (renderer->Color.w < 1.0f)
        {
            const float depth = glm::dot(Vector3(model[3]) - eye, forward);
            _translucent.push_back({depth, renderer->Mesh, instance});
            continue;
        }
        _opaque[std::size_t(renderer->Mesh)].push_back(instance);
        (renderer->BlobShadow ? _shadowCasters : _surfaces).push_back(renderer->WorldBounds());
    }
    std::sort(_translucent.begin(), _translucent.end(),
              [](const TranslucentItem& a, const TranslucentItem& b) { return a.Depth > b.Depth; });
}

void SceneRenderer::CollectShadows()
{
    _sprites.clear();
    for (const Bounds& caster : _shadowCasters)
    {
        const Vector3 center = caster.Center();
        float surface = -std::numeric_limits<float>::infinity();
        for (const Bounds& below : _surfaces)
        {
            const bool under = below.Min.x <= center.x && center.x <= below.Max.x && below.Min.z <= center.z &&
                               center.z <= below.Max.z && below.Max.y <= caster.Min.y + SurfaceTolerance;
            if (under)
            {
                surface = std::max(surface, below.Max.y);
            }
        }
        const float height = caster.Min.y - surface;
        if (height >= ShadowFadeHeight)
        {
            continue;
        }
        const float closeness = 1.0f - std::max(height, 0.0f) / ShadowFadeHeight;
        const float diameter = std::max(caster.Size().x, caster.Size().z) * (1.6f - 0.4f * closeness);
        _sprites.push_back({Vector3(center.x, surface + ShadowLift, center.z), diameter,
                            Vector4(0.0f, 0.0f, 0.0f, ShadowAlpha * closeness * closeness)});
    }
    _shadowCount = int(_sprites.size());
}

void SceneRenderer::CollectParticles(const Scene& scene)
{
    _particleSystems.clear();
    for (const GameObject* root : scene.Roots())
    {
        root->GetComponentsInChildren(_particleSystems);
    }
    for (const ParticleSystem* system : _particleSystems)
    {
        for (const Particle& particle : system->Particles())
        {
            const float life = particle.Lifetime > 0.0f ? 1.0f - particle.Age / particle.Lifetime : 0.0f;
            Vector4 color = particle.Color;
            color.w *= std::clamp(life, 0.0f, 1.0f);
            _sprites.push_back({particle.Position, particle.Size, color});
        }
    }
    if (_sprites.empty())
    {
        return;
    }
    Reserve(_spriteBuffer, _spriteCapacity, _sprites.size(), sizeof(Sprite));
    glBindBuffer(GL_ARRAY_BUFFER, _spriteBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(_sprites.size() * sizeof(Sprite)), _sprites.data());
}

void SceneRenderer::UploadMeshInstances()
{
    _instances.clear();
    _batches.clear();
    for (std::size_t kind = 0; kind < MeshKindCount; ++kind)
    {
        if (!_opaque[kind].empty())
        {
            _batches.push_back({MeshRenderer::MeshKind(kind), int(_instances.size()), int(_opaque[kind].size())});
            _instances.insert(_instances.end(), _opaque[kind].begin(), _opaque[kind].end());
        }
    }
    _opaqueBatches = int(_batches.size());
    for (const TranslucentItem& item : _translucent)
    {
        if (_batches.size() > std::size_t(_opaqueBatches) && _batches.back().Kind == item.Kind)
        {
            ++_batches.back().Count;
        }
        else
        {
            _batches.push_back({item.Kind, int(_instances.size()), 1});
        }
        _instances.push_back(item.Instance);
    }
    if (_instances.empty())
    {
        return;
    }
    Reserve(_instanceBuffer, _instanceCapacity, _instances.size(), sizeof(GpuMesh::Instance));
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(_instances.size() * sizeof(GpuMesh::Instance)), _instances.data());
}

void SceneRenderer::DrawMeshes(const Matrix4& viewProjection, int firstBatch, int endBatch, RenderStats& stats)
{
    if (firstBatch >= endBatch)
    {
        return;
    }
    _meshProgram->Use();
    glUniformMatrix4fv(_meshViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(_lightDirection, 1, glm::value_ptr(LightDirection));
    glUniform3fv(_lightColor, 1, glm::value_ptr(LightColor));
    glUniform3fv(_skyAmbient, 1, glm::value_ptr(SkyAmbient));
    glUniform3fv(_groundAmbient, 1, glm::value_ptr(GroundAmbient));
    for (int index = firstBatch; index < endBatch; ++index)
    {
        const Batch& batch = _batches[std::size_t(index)];
        const GpuMesh& mesh = *_meshes[std::size_t(batch.Kind)];
        mesh.DrawInstances(_instanceBuffer, batch.First, batch.Count);
        stats.Add(1, long(mesh.TriangleCount()) * batch.Count);
    }
}

void SceneRenderer::DrawSprites(const Matrix4& viewProjection, int first, int count, const Vector3& axisX,
                                const Vector3& axisY, float solidRadius, RenderStats& stats)
{
    if (count <= 0)
    {
        return;
    }
    _spriteProgram->Use();
    glUniformMatrix4fv(_spriteViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(_spriteAxisX, 1, glm::value_ptr(axisX));
    glUniform3fv(_spriteAxisY, 1, glm::value_ptr(axisY));
    glUniform1f(_spriteSolidRadius, solidRadius);
    glBindVertexArray(_spriteArray);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteBuffer);
    const std::size_t base = std::size_t(first) * sizeof(Sprite);
    glVertexAttribPointer(SpriteCenterLocation, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite),
                          GpuMesh::Offset(base + offsetof(Sprite, Center)));
    glVertexAttribPointer(SpriteColorLocation, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite),
                          GpuMesh::Offset(base + offsetof(Sprite, Color)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    stats.Add(1, 2L * count);
}
