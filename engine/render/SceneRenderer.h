#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Result.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class Camera;
class ParticleSystem;
class Scene;
class TrailRenderer;

// Draws the 3D view of a scene through a camera into the bound framebuffer, over what is there (it clears depth and
// stencil only), in two parts, so that what is drawn between them fills only what the opaque meshes left uncovered.
// The opaque part:
// - the visible MeshRenderers of active objects whose colour is opaque, one instanced draw per mesh kind and level
//   of detail, painted by their material; they set CoveredStencilBit where they show;
// - the shadows that every opaque flat MeshRenderer (MeshRenderer::CastsShadow) over the stretch of road in front of
//   the camera casts: its mesh, at a middle detail, flattened along the directional light onto the plane of the
//   surface below it, one draw per mesh kind, darkening once the pixels of the surfaces that take shadows (all but
//   the ground) where it falls;
// - soft blob shadows on the highest opaque surface below each renderer that asks for one (BlobShadow), larger and
//   fainter the higher it floats, none when nothing is below it.
// The translucent part:
// - the ribbons of active TrailRenderers, all in one draw;
// - translucent renderers (colour alpha below 1), from far to near, neighbours of one mesh kind in one draw, in their
//   plain colour and without shadows;
// - the live particles of active ParticleSystems as soft discs with a darker rim facing the camera, fading out over
//   their lifetime.
// Meshes are lit by one directional light from above and behind the camera, plus an ambient light that shades from
// the sky's tone on upward faces to the ground's on downward ones, and fade into the camera's haze with distance. A
// veil (the surface fog) is no layer of its own: every mesh seen through it takes its tint in its own pixels.
// Nothing outside the camera's view (or beyond its haze) is drawn, and things that cover few pixels are drawn with a
// coarser mesh. Steady frames allocate nothing: the lists and the GPU buffers keep their capacity from frame to frame.
class SceneRenderer
{
public:
    // Builds the meshes and shaders; versionLine opens every shader (see ShaderProgram).
    static Result<std::unique_ptr<SceneRenderer>> Create(std::string_view versionLine);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The stencil bit the opaque part sets where its meshes cover the framebuffer: what is drawn behind them
    // afterwards tests for it.
    static constexpr int CoveredStencilBit = 2;

    // Gathers what the camera sees and uploads it; aspect is the framebuffer's width divided by its height.
    void Prepare(const Scene& scene, const Camera& camera, float aspect);
    // Draw what Prepare gathered, through the same camera, into the bound framebuffer, the opaque part first; each
    // adds what it drew to stats.
    void RenderOpaque(RenderStats& stats);
    void RenderTranslucent(RenderStats& stats);
    // Draws every program once with the states frames use, so that the driver prepares the ones no frame has drawn
    // yet before a frame needs them. Call it before Prepare: it empties what Prepare gathered. With more, it goes on
    // only while more() holds, and a later call takes up the programs left.
    void WarmUp(const std::function<bool()>& more = {});

    // The level of detail for a thing of those bounds seen from eye: 0 (finest) when it is large on the screen.
    static int DetailFor(const Bounds& bounds, const Vector3& eye);

private:
    static constexpr std::size_t MeshKindCount = std::size_t(MeshRenderer::MeshKind::Apple) + 1;
    static constexpr std::size_t DetailLevels = std::size_t(ProceduralMesh::DetailLevels);
    static constexpr std::size_t MeshCount = MeshKindCount * DetailLevels;
    // Mesh programs: one a material for opaque surfaces, and one for translucent ones.
    static constexpr std::size_t MaterialCount = std::size_t(MeshRenderer::MaterialKind::Ground) + 1;
    static constexpr std::size_t TranslucentVariant = MaterialCount;
    static constexpr std::size_t VariantCount = MaterialCount + 1;

    struct Programs;
    // An opaque surface things may stand on: its box, the plane (upward normal, distance) of its top, and whether
    // that plane is a face of its mesh (a box's or plane's) rather than level with the top of its bounds.
    struct Surface
    {
        Bounds Box;
        Vector4 Plane;
        bool Face;
    };
    // The six planes of a view volume, each (normal, distance) with the inside where dot(normal, p) + distance >= 0.
    using Frustum = std::array<Vector4, 6>;

    struct TranslucentItem
    {
        float Depth;
        std::size_t Mesh;
        GpuMesh::Instance Instance;
    };
    // A run of instances of one mesh (kind and detail) in the upload buffer, drawn with one program variant.
    struct Batch
    {
        std::size_t Variant;
        std::size_t Mesh;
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
    // A corner of a trail's strip: where it is, how far across the strip (-1 .. 1), its colour.
    struct RibbonVertex
    {
        Vector3 Position;
        float Across;
        Vector4 Color;
    };

    explicit SceneRenderer(std::unique_ptr<Programs> programs);

    static Frustum FrustumOf(const Matrix4& viewProjection);
    static bool Inside(const Frustum& frustum, const Bounds& bounds);
    // The light's view over the road in front of the camera: what is in it casts shadows.
    static Matrix4 LightViewProjection(const Camera& camera);
    // The surface of a renderer's top: a box's or plane's upward face when it is not too steep, else level with the
    // top of its bounds.
    static Surface TopOf(const MeshRenderer& renderer, const GpuMesh::Instance& instance, const Bounds& bounds);
    // Where a plane is below or above a point.
    static float HeightAt(const Vector4& plane, const Vector3& point);

    void Collect(const Scene& scene, const Camera& camera, const Matrix4& viewProjection, const Matrix4& light);
    // The highest surface in view whose top is below the middle of a thing of those bounds, among the faces alone
    // when faces says so; null when there is none.
    const Surface* SurfaceBelow(const Bounds& caster, bool faces) const;
    void CollectShadows();
    // Gives each caster the plane its shadow falls on, and drops those with none.
    void PlaceCastShadows();
    void CollectParticles(const Scene& scene);
    void CollectTrails(const Scene& scene);
    void UploadMeshInstances();
    void DrawCastShadows(RenderStats& stats);
    // Draws the batches from firstBatch up to endBatch with the program in use.
    void DrawBatches(int firstBatch, int endBatch, RenderStats& stats);
    // Draws the batches from firstBatch up to endBatch, each with its mesh program.
    void DrawMeshes(int firstBatch, int endBatch, RenderStats& stats);
    void DrawTrails(const Matrix4& viewProjection, RenderStats& stats);
    // Draws count sprites from the first'th of the sprite buffer, spread along two world axes.
    void DrawSprites(const Matrix4& viewProjection, int first, int count, const Vector3& axisX, const Vector3& axisY,
                     float solidRadius, float rimShade, RenderStats& stats);

    std::unique_ptr<Programs> _programs;
    // This frame's view: the camera's and the light's, where the eye is and which way its sides face, the haze.
    struct View
    {
        Matrix4 ViewProjection{1.0f};
        Matrix4 Light{1.0f};
        Vector3 Eye{0.0f};
        Vector3 Right{1.0f, 0.0f, 0.0f};
        Vector3 Up{0.0f, 1.0f, 0.0f};
        Vector3 FogColor{1.0f};
        Vector2 FogRange{0.0f};
        // The veil over the view (MeshRenderer::MaterialKind::Veil): its lit colour with its alpha (0: none), its
        // extent (x from, z from, x to, z to) and its height.
        Vector4 VeilColor{0.0f};
        Vector4 VeilRect{0.0f};
        float VeilHeight = 0.0f;
    };
    View _view;
    std::array<std::unique_ptr<GpuMesh>, MeshCount> _meshes;

    GLuint _instanceBuffer = 0;
    std::size_t _instanceCapacity = 0;
    GLuint _spriteArray = 0;
    GLuint _spriteCorners = 0;
    GLuint _spriteBuffer = 0;
    std::size_t _spriteCapacity = 0;
    GLuint _ribbonArray = 0;
    GLuint _ribbonBuffer = 0;
    std::size_t _ribbonCapacity = 0;

    // Frame lists, cleared and refilled every frame.
    std::vector<MeshRenderer*> _renderers;
    std::vector<ParticleSystem*> _particleSystems;
    std::vector<TrailRenderer*> _trails;
    // By material, then mesh.
    std::array<std::vector<GpuMesh::Instance>, MaterialCount * MeshCount> _opaque;
    // By mesh kind: each caster's instance (its colour the plane its shadow falls on, once placed) and bounds.
    std::array<std::vector<GpuMesh::Instance>, MeshKindCount> _casters;
    std::array<std::vector<Bounds>, MeshKindCount> _casterBounds;
    std::vector<TranslucentItem> _translucent;
    std::vector<Surface> _surfaces;
    std::vector<Bounds> _shadowCasters;
    std::vector<GpuMesh::Instance> _instances;
    std::vector<Batch> _batches;
    int _opaqueBatches = 0;
    int _translucentEnd = 0;
    std::vector<Sprite> _sprites;
    int _shadowCount = 0;
    // The programs WarmUp has drawn, from the first.
    std::size_t _warmedVariants = 0;
    std::vector<RibbonVertex> _ribbons;
};
