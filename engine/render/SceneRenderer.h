#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Result.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

class Camera;
class ParticleSystem;
class Scene;

// Draws the 3D view of a scene through a camera into the bound framebuffer, over what is there (it clears depth
// only). What it draws, in order:
// - the visible MeshRenderers of active objects whose colour is opaque, one instanced draw per mesh kind;
// - soft blob shadows on the highest opaque surface below each renderer that asks for one (BlobShadow), larger and
//   fainter the higher it floats, none when nothing is below it;
// - translucent renderers (colour alpha below 1, such as the surface fog), from far to near, neighbours of one mesh
//   kind in one draw;
// - the live particles of active ParticleSystems as soft discs facing the camera, fading out over their lifetime.
// Meshes are lit by one directional light from above and behind the camera, plus an ambient light that shades from
// the sky's tone on upward faces to the ground's on downward ones. Steady frames allocate nothing: the lists and the
// GPU buffers keep their capacity from frame to frame.
class SceneRenderer
{
public:
    // Builds the meshes and shaders; versionLine opens every shader (see ShaderProgram).
    static Result<std::unique_ptr<SceneRenderer>> Create(std::string_view versionLine);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // aspect is the framebuffer's width divided by its height. Adds what it drew to stats.
    void Render(const Scene& scene, const Camera& camera, float aspect, RenderStats& stats);

private:
    static constexpr std::size_t MeshKindCount = std::size_t(MeshRenderer::MeshKind::Pin) + 1;

    struct TranslucentItem
    {
        float Depth;
        MeshRenderer::MeshKind Kind;
        GpuMesh::Instance Instance;
    };
    // A run of instances of one mesh kind in the upload buffer.
    struct Batch
    {
        MeshRenderer::MeshKind Kind;
        int First;
        int Count;
    };
    // A soft disc: world centre, diameter, colour.
    struct Sprite
    {
        Vector3 Center;
        float Size;
        Vector4 Color;
    };

    SceneRenderer(std::unique_ptr<ShaderProgram> meshProgram, std::unique_ptr<ShaderProgram> spriteProgram);

    void Collect(const Scene& scene, const Camera& camera);
    void CollectShadows();
    void CollectParticles(const Scene& scene);
    void UploadMeshInstances();
    // Draws the batches from firstBatch up to endBatch.
    void DrawMeshes(const Matrix4& viewProjection, int firstBatch, int endBatch, RenderStats& stats);
    // Draws count sprites from the first'th of the sprite buffer, spread along two world axes.
    void DrawSprites(const Matrix4& viewProjection, int first, int count, const Vector3& axisX, const Vector3& axisY,
                     float solidRadius, RenderStats& stats);

    std::unique_ptr<ShaderProgram> _meshProgram;
    std::unique_ptr<ShaderProgram> _spriteProgram;
    std::array<std::unique_ptr<GpuMesh>, MeshKindCount> _meshes;
    GLint _meshViewProjection;
    GLint _lightDirection;
    GLint _lightColor;
    GLint _skyAmbient;
    GLint _groundAmbient;
    GLint _spriteViewProjection;
    GLint _spriteAxisX;
    GLint _spriteAxisY;
    GLint _spriteSolidRadius;

    GLuint _instanceBuffer = 0;
    std::size_t _instanceCapacity = 0;
    GLuint _spriteArray = 0;
    GLuint _spriteCorners = 0;
    GLuint _spriteBuffer = 0;
    std::size_t _spriteCapacity = 0;

    // Frame lists, cleared and refilled every frame.
    std::vector<MeshRenderer*> _renderers;
    std::vector<ParticleSystem*> _particleSystems;
    std::array<std::vector<GpuMesh::Instance>, MeshKindCount> _opaque;
    std::vector<TranslucentItem> _translucent;
    std::vector<Bounds> _surfaces;
    std::vector<Bounds> _shadowCasters;
    std::vector<GpuMesh::Instance> _instances;
    std::vector<Batch> _batches;
    int _opaqueBatches = 0;
    std::vector<Sprite> _sprites;
    int _shadowCount = 0;
};
