#include "engine/render/SceneRenderer.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/animation/TrailRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/Scene.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

namespace
{
// The mesh shaders are built once per material (MATERIAL: MeshRenderer::MaterialKind) and once more for translucent
// surfaces; VEILED says whether the variant takes the veil's tint (opaque surfaces do; translucent ones lie over the
// veil, as the surface fog's markers do). Each variant does only its own work per pixel.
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
uniform vec3 uEye;
uniform vec2 uFogRange;
out vec3 vNormal;
out vec4 vColor;
out float vFog;
out vec3 vWorld;
#if MATERIAL != 0
out vec3 vLocal;
out vec3 vHalf;
#endif
void main()
{
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vNormal = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    vColor = aColor;
    vec4 world = model * vec4(aPosition, 1.0);
    vFog = uFogRange.y > uFogRange.x ? smoothstep(uFogRange.x, uFogRange.y, distance(world.xyz, uEye)) : 0.0;
    vWorld = world.xyz;
#if MATERIAL != 0
    // Patterns that belong to a surface's own extent (edge lines, a pit's rim) work in metres across the mesh.
    vec3 size = vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz));
    vLocal = aPosition * size;
    vHalf = 0.5 * size;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Colour is made in a fixed order: Paint's pattern, then light, then fog, then the veil over the
// result. In Lines, period 4 and width 0.3 put coordinate 4.1 at 0.1 from a line, inside the half
// width of 0.15. In Veiled, an eye 3 above the plane and a surface 1 below it cross at 3 / (3 + 1)
// = 0.75 of the way. With no veil the alpha is 0 and the mix returns the colour unchanged.
constexpr const char* MeshFragmentShader = R"(
in vec3 vNormal;
in vec4 vColor;
in float vFog;
in vec3 vWorld;
#if MATERIAL != 0
in vec3 vLocal;
in vec3 vHalf;
#endif
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec3 uEye;
uniform vec2 uFogRange;
// The veil: its lit colour and alpha (0 when there is none), its extent (x from, z from, x to, z to), its height.
uniform vec4 uVeilColor;
uniform vec4 uVeilRect;
uniform float uVeilHeight;
layout(location = 0) out vec4 oColor;

#if MATERIAL != 0
// 1 on lines width wide every period along the coordinate, smoothed over a pixel, fading where they get too dense
// to show.
float Lines(float coordinate, float period, float width)
{
    float pixel = max(fwidth(coordinate), 1e-4);
    float fromLine = abs(fract(coordinate / period + 0.5) - 0.5) * period;
    float line = 1.0 - smoothstep(0.5 * width - pixel, 0.5 * width + pixel, fromLine);
    return line * clamp(1.5 - 4.0 * pixel / period, 0.0, 1.0);
}

// A shade from 0 to 1 for a whole number, different enough between neighbours.
float Shade(float n)
{
    return fract(n * 0.7548777);
}
#endif

#if VEILED
// The colour seen through the veil, where the line of sight crosses the veil's plane inside its extent on its way to
// this surface; hazed as the veil is where it is crossed.
vec3 Veiled(vec3 color)
{
    float eyeAbove = uEye.y - uVeilHeight;
    float surfaceAbove = vWorld.y - uVeilHeight;
    bool crosses = eyeAbove * surfaceAbove < 0.0;
    vec3 at = uEye + (vWorld - uEye) * (crosses ? eyeAbove / (eyeAbove - surfaceAbove) : 0.0);
    bool inside = crosses && all(greaterThanEqual(at.xz, uVeilRect.xy)) && all(lessThanEqual(at.xz, uVeilRect.zw));
    float haze = uFogRange.y > uFogRange.x ? smoothstep(uFogRange.x, uFogRange.y, distance(at, uEye)) : 0.0;
    return inside ? mix(color, mix(uVeilColor.rgb, uFogColor, haze), uVeilColor.a) : color;
}
#endif

vec3 Paint(vec3 color, vec3 normal)
{
#if MATERIAL == 1
    // A lane: its sides a darker edge; on top, boards along it, each a shade of its own with seams between.
    if (normal.y < 0.5)
    {
        return color * 0.8;
    }
    color *= 0.96 + 0.05 * Shade(floor(vWorld.x / 0.107));
    color *= 1.0 - 0.08 * Lines(vWorld.x, 0.107, 0.008);
    // Bands across every four metres: they run past the ball and show its speed.
    color = mix(color, color * 0.84, Lines(vWorld.z, 4.0, 0.3));
    // Arrows pointing down the lane every eight metres on wide tiles.
    float along = mod(vWorld.z, 8.0) - 2.0;
    float offset = min(abs(vLocal.x), abs(abs(vLocal.x) - 0.45));
    float arrow = step(0.0, along) * step(along, 0.7) * step(offset, 0.08 * (0.7 - along) / 0.7) * step(0.6, vHalf.x);
    color = mix(color, vec3(0.95, 0.45, 0.3), arrow * 0.8);
    // Edge lines a little in from each side.
    float fromSide = vHalf.x - abs(vLocal.x);
    float pixel = max(fwidth(fromSide), 1e-4);
    float edge = 1.0 - smoothstep(0.025 - pixel, 0.025 + pixel, abs(fromSide - 0.07));
    return mix(color, vec3(1.0), edge * 0.85);
#elif MATERIAL == 2
    // A gutter: dark down its middle, lighter up its sides, a rounded channel; ribs across it every 0.6 m.
    float across = abs(vLocal.x) / max(vHalf.x, 1e-3);
    color *= 0.5 + 0.7 * across * across;
    return mix(color, color * 1.8 + 0.05, 0.5 * Lines(vWorld.z, 0.6, 0.06));
#elif MATERIAL == 3
    // A pit: black at the bottom, its walls catching a little light, and a striped rim.
    vec2 toEdge = abs(vLocal.xz) / max(vHalf.xz, vec2(1e-3));
    float edge = max(toEdge.x, toEdge.y);
    float rimWidth = 0.12 / max(min(vHalf.x, vHalf.z), 0.12);
    if (edge > 1.0 - rimWidth)
    {
        float stripe = step(0.5, fract((vWorld.x + vWorld.z) * 3.0));
        return mix(vec3(0.12, 0.1, 0.08), vec3(1.0, 0.78, 0.12), stripe);
    }
    return color * edge * edge * 3.0;
#elif MATERIAL == 4
    // Ground: broad mown stripes across it and a faint mottle.
    color *= 0.95 + 0.07 * step(0.5, fract(vWorld.z / 6.0));
    return color * (0.97 + 0.05 * Shade(floor(vWorld.x * 1.5) + 57.0 * floor(vWorld.z * 1.5)));
#else
    return color;
#endif
}

void main()
{
    // A plane seen from below shows its underside lit as such.
    vec3 normal = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, normal.y * 0.5 + 0.5);
    float direct = max(dot(normal, uLightDirection), 0.0);
    vec3 lit = Paint(vColor.rgb, normal) * (ambient + uLightColor * direct);
#if VEILED
    oColor = vec4(Veiled(mix(lit, uFogColor, vFog)), vColor.a);
#else
    oColor = vec4(mix(lit, uFogColor, vFog), vColor.a);
#endif
}
)";

// A cast shadow is its caster's mesh flattened along the light onto the plane of the surface below it (the instance's
// colour slot holds that plane: normal and distance), drawn in the view over the surfaces that take shadows.
constexpr const char* CastShadowVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 9) in vec4 aPlane;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uEye;
uniform vec2 uFogRange;
out float vFog;
void main()
{
    vec3 world = (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0)).xyz;
    float above = dot(aPlane.xyz, world) + aPlane.w;
    // Down the light onto the plane; a point a little below it (a caster sunk into its surface) goes straight up.
    world -= above > 0.0 ? uLightDirection * (above / dot(aPlane.xyz, uLightDirection)) : aPlane.xyz * above;
    vFog = uFogRange.y > uFogRange.x ? smoothstep(uFogRange.x, uFogRange.y, distance(world, uEye)) : 0.0;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// DrawCastShadows blends by multiplying, so an output of 1 changes nothing: fog carries uShade
// towards 1, and a shadow fades out with the surface it lies on. Alpha stays 1 to leave the
// framebuffer's alpha as it was.
constexpr const char* CastShadowFragmentShader = R"(
in float vFog;
// What the light's share leaves of a lit surface's colour; multiplied into the colour there.
uniform vec3 uShade;
layout(location = 0) out vec4 oColor;
void main()
{
    oColor = vec4(mix(uShade, vec3(1.0), vFog), 1.0);
}
)";

// Corners run from -0.5 to 0.5, so the w of aCenterSize is the disc's whole diameter. Doubled,
// they put the disc's edge at length 1 for the fragment shader. The axes are one pair per draw:
// the world's x and z lay blob shadows flat, the camera's right and up turn particles to the
// viewer.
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

// The square's corners lie beyond radius 1 and are discarded. With a solid radius of 0.7 the rim
// starts to darken at 0.42 and is darkest from 0.7 outwards, where the disc also begins to fade. A
// uRimShade of 1 switches the rim off, as the blob shadows want.
constexpr const char* SpriteFragmentShader = R"(
in vec2 vCorner;
in vec4 vColor;
uniform float uSolidRadius;
uniform float uRimShade;
layout(location = 0) out vec4 oColor;
void main()
{
    float radius = length(vCorner);
    float coverage = 1.0 - smoothstep(uSolidRadius, 1.0, radius);
    if (coverage <= 0.0)
    {
        discard;
    }
    // A darker rim sets a bright disc off against a bright sky.
    float rim = smoothstep(uSolidRadius * 0.6, uSolidRadius, radius);
    oColor = vec4(vColor.rgb * mix(1.0, uRimShade, rim), vColor.a * coverage);
}
)";

// Points come already placed in the world by CollectTrails; w carries the side of the ribbon, -1
// on one edge and 1 on the other, so that interpolation gives the place across it.
constexpr const char* RibbonVertexShader = R"(
layout(location = 0) in vec4 aPositionAcross;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out float vAcross;
out vec4 vColor;
void main()
{
    vAcross = aPositionAcross.w;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPositionAcross.xyz, 1.0);
}
)";

// Alpha is whole up to halfway from the middle to an edge and falls to 0 at the edge. The fade
// along the trail is already in the vertex colour's alpha.
constexpr const char* RibbonFragmentShader = R"(
in float vAcross;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main()
{
    // Solid down the middle, soft at the edges.
    oColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.5, 1.0, abs(vAcross))));
}
)";

// Towards the light: from above, behind the camera and a little to its left, so that the faces the camera sees are
// lit and the sides keep some shade. An upward face gets sky ambient plus most of the light: its authored colour.
const Vector3 LightDirection = glm::normalize(Vector3(-0.35f, 0.85f, -0.4f));
// An upward face gets 0.5 + 0.6 * 0.848, about 1.01 times its authored red, so changing this or
// SkyAmbient shifts the brightness of every floor. CastShade is computed from both and from
// LightDirection, which is why all three are defined above it.
const Vector3 LightColor(0.6f, 0.6f, 0.58f);
const Vector3 SkyAmbient(0.5f, 0.52f, 0.56f);
// The ambient light of a face that points straight down. The fragment shader mixes from this to
// SkyAmbient by the normal's height, so a vertical face gets the mean of the two.
const Vector3 GroundAmbient(0.3f, 0.29f, 0.3f);

// A surface in a cast shadow keeps its ambient light alone: on an upward face, this share of its lit colour.
const Vector3 CastShade = SkyAmbient / (SkyAmbient + LightColor * LightDirection.y);

// The stretch of the world whose casters cast shadows: centred this far ahead of the camera along the ground, this
// wide across and long along the view, seen from this far up the light.
constexpr float ShadowAhead = 10.0f;
// Half extents: the box measures 12 by 26, square to the light. It only picks casters in Collect,
// so a larger one costs more shadow instances but no sharpness.
constexpr float ShadowHalfWidth = 6.0f;
constexpr float ShadowHalfLength = 13.0f;
// LightViewProjection sets its far plane at twice this, so the focus on the ground lies about
// midway in the light's depth range.
constexpr float ShadowLightDistance = 30.0f;

// Levels of detail: a thing's bounding radius over its distance from the eye above which it gets level 0, and
// level 1; anything smaller on the screen gets the coarsest.
constexpr float FineDetailSize = 0.06f;
constexpr float MiddleDetailSize = 0.025f;
// The detail shadows are cast with: their outline is all that shows.
constexpr int ShadowDetail = 1;
// A surface whose upward normal is closer than this to level, or that the light grazes at less than this, takes no
// cast shadow.
constexpr float LeastUpward = 0.3f;
// The shader moves a point along the light by its height over the plane divided by this same dot
// product. At 0.2 a point 1 above the plane already travels 5, and nearer to 0 the shadow would
// stretch without limit.
constexpr float LeastLit = 0.2f;

// The stencil bit the opaque meshes set where the surface they show takes cast shadows (all but the ground); a cast
// shadow clears it, so that overlapping ones darken a pixel once.
constexpr GLint TakesShadowBit = 1;

// Blob shadows: darkness right on the surface, and the height above it at which they are gone. They add a contact
// shade under the ball to its cast shadow.
constexpr float ShadowAlpha = 0.3f;
// At or above this height CollectShadows makes no sprite at all; below it, the darkness falls with
// the square of the closeness.
constexpr float ShadowFadeHeight = 4.0f;
// Lifts shadows off the surface they lie on, against depth fighting.
constexpr float ShadowLift = 0.005f;
// The solid parts of a shadow's and a particle's disc, as fractions of their radius; they soften beyond. Particles
// have a rim this much darker than their colour.
constexpr float ShadowSolidRadius = 0.3f;
constexpr float ParticleSolidRadius = 0.7f;
constexpr float ParticleRimShade = 0.55f;

// These numbers repeat the layout locations written in the sprite and ribbon vertex shaders;
// change both together, or the attributes feed the wrong inputs.
constexpr GLuint SpriteCornerLocation = 0;
constexpr GLuint SpriteCenterLocation = 1;
constexpr GLuint SpriteColorLocation = 2;
constexpr GLuint RibbonPositionLocation = 0;
constexpr GLuint RibbonColorLocation = 1;

// Packs what the mesh shaders read for each instance. Normals need the inverse transpose because a
// plain transform tilts them under uneven scale: stretching x by 2 must halve a normal's x. The
// result is not of unit length, so the shader and TopOf normalise after using it.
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
    // Capacity counts items, not bytes. Growing throws away the buffer's contents, so callers
    // write their whole list from offset 0 afterwards. They also bind the buffer themselves, since
    // this early return leaves the binding untouched.
    if (count <= capacity)
    {
        return;
    }
    // Doubling keeps a slowly growing list from reallocating each frame: a capacity of 100 asked
    // for 101 becomes 200, asked for 500 becomes 500, and an empty one asked for 1 becomes 1.
    capacity = std::max(count, capacity * 2);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity * size), nullptr, GL_STREAM_DRAW);
}

// One row per kind, one column per level of detail; if there were three levels, kind 2 at detail 1
// would be 7. The constructor fills _meshes in this layout and each batch's Mesh is such an index,
// so both must go through here.
std::size_t MeshIndex(MeshRenderer::MeshKind kind, int detail)
{
    return std::size_t(kind) * std::size_t(ProceduralMesh::DetailLevels) + std::size_t(detail);
}
} // namespace

namespace
{
// A mesh program of one variant and the places of its uniforms.
struct MeshProgram
{
    std::unique_ptr<ShaderProgram> Program;
    // GL ignores a uniform set at place -1 without an error. DrawMeshes relies on one set of calls
    // fitting every variant, including the translucent one, whose shader has no use for the veil's
    // values.
    GLint ViewProjection = -1;
    GLint LightDirection = -1;
    GLint LightColor = -1;
    GLint SkyAmbient = -1;
    GLint GroundAmbient = -1;
    GLint Eye = -1;
    GLint FogColor = -1;
    GLint FogRange = -1;
    GLint VeilColor = -1;
    GLint VeilRect = -1;
    GLint VeilHeight = -1;
};
} // namespace

// The programs and the places of their uniforms.
struct SceneRenderer::Programs
{
    // Indexed by a batch's Variant, which for an opaque batch is the value of its MaterialKind.
    // The shader's MATERIAL numbers are these same values, so reordering the kinds means
    // renumbering the branches in Paint.
    std::array<MeshProgram, VariantCount> Meshes;
    std::unique_ptr<ShaderProgram> CastShadow;
    std::unique_ptr<ShaderProgram> Sprite;
    std::unique_ptr<ShaderProgram> Ribbon;
    GLint CastShadowViewProjection = -1;
    GLint CastShadowLightDirection = -1;
    GLint CastShadowEye = -1;
    GLint CastShadowFogRange = -1;
    GLint CastShadowShade = -1;
    GLint SpriteViewProjection = -1;
    GLint SpriteAxisX = -1;
    GLint SpriteAxisY = -1;
    GLint SpriteSolidRadius = -1;
    GLint SpriteRimShade = -1;
    GLint RibbonViewProjection = -1;
};

// Builds every program before a SceneRenderer exists, so a failed compile returns an error that
// names the shader, and the programs built so far go with their owners. Needs a current GL
// context, as the constructor does.
Result<std::unique_ptr<SceneRenderer>> SceneRenderer::Create(std::string_view versionLine)
{
    auto programs = std::make_unique<Programs>();
    for (std::size_t variant = 0; variant < VariantCount; ++variant)
    {
        const bool translucent = variant == TranslucentVariant;
        // Variant 2 gets MATERIAL 2 and VEILED 1; the translucent one gets MATERIAL 0, no pattern,
        // and VEILED 0. Both stages take the same defines, since the vertex outputs that exist
        // depend on MATERIAL and must match the fragment inputs. The version line is passed apart
        // because GLSL wants it ahead of everything else.
        const std::string defines = "#define MATERIAL " + std::to_string(translucent ? 0 : variant) +
                                    "\n#define VEILED " + (translucent ? "0" : "1") + "\n";
        Result<std::unique_ptr<ShaderProgram>> program =
            ShaderProgram::Build(versionLine, defines + MeshVertexShader, defines + MeshFragmentShader);
        if (!program)
        {
            return Result<std::unique_ptr<SceneRenderer>>::Failure("Mesh shader " + std::to_string(variant) + ": " +
                                                                   program.Error());
        }
        MeshProgram& mesh = programs->Meshes[variant];
        mesh.Program = std::move(program.Value());
        const ShaderProgram& built = *mesh.Program;
        mesh.ViewProjection = built.Uniform("uViewProjection");
        mesh.LightDirection = built.Uniform("uLightDirection");
        mesh.LightColor = built.Uniform("uLightColor");
        mesh.SkyAmbient = built.Uniform("uSkyAmbient");
        mesh.GroundAmbient = built.Uniform("uGroundAmbient");
        mesh.Eye = built.Uniform("uEye");
        mesh.FogColor = built.Uniform("uFogColor");
        mesh.FogRange = built.Uniform("uFogRange");
        mesh.VeilColor = built.Uniform("uVeilColor");
        mesh.VeilRect = built.Uniform("uVeilRect");
        mesh.VeilHeight = built.Uniform("uVeilHeight");
    }
    // Into refers straight to a slot in programs, so the loop below fills the three members in
    // place even though the table is const; programs must stay where it is until the loop ends.
    const struct
    {
        const char* Name;
        const char* Vertex;
        const char* Fragment;
        std::unique_ptr<ShaderProgram>& Into;
    } sources[] = {{"Cast shadow", CastShadowVertexShader, CastShadowFragmentShader, programs->CastShadow},
                   {"Sprite", SpriteVertexShader, SpriteFragmentShader, programs->Sprite},
                   {"Ribbon", RibbonVertexShader, RibbonFragmentShader, programs->Ribbon}};
    for (const auto& source : sources)
    {
        Result<std::unique_ptr<ShaderProgram>> program =
            ShaderProgram::Build(versionLine, source.Vertex, source.Fragment);
        if (!program)
        {
            return Result<std::unique_ptr<SceneRenderer>>::Failure(std::string(source.Name) +
                                                                   " shader: " + program.Error());
        }
        source.Into = std::move(program.Value());
    }
    // The places can be looked up only now that the loop has filled all three programs.
    Programs& p = *programs;
    p.CastShadowViewProjection = p.CastShadow->Uniform("uViewProjection");
    p.CastShadowLightDirection = p.CastShadow->Uniform("uLightDirection");
    p.CastShadowEye = p.CastShadow->Uniform("uEye");
    p.CastShadowFogRange = p.CastShadow->Uniform("uFogRange");
    p.CastShadowShade = p.CastShadow->Uniform("uShade");
    p.SpriteViewProjection = p.Sprite->Uniform("uViewProjection");
    p.SpriteAxisX = p.Sprite->Uniform("uAxisX");
    p.SpriteAxisY = p.Sprite->Uniform("uAxisY");
    p.SpriteSolidRadius = p.Sprite->Uniform("uSolidRadius");
    p.SpriteRimShade = p.Sprite->Uniform("uRimShade");
    p.RibbonViewProjection = p.Ribbon->Uniform("uViewProjection");
    return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(programs)));
}

// Builds every mesh at every level of detail up front, so that a frame only picks among them. The
// instance, sprite and ribbon buffers get names here but no storage; Reserve gives them that on
// first use.
SceneRenderer::SceneRenderer(std::unique_ptr<Programs> programs) : _programs(std::move(programs))
{
    for (std::size_t kind = 0; kind < MeshKindCount; ++kind)
    {
        for (int detail = 0; detail < ProceduralMesh::DetailLevels; ++detail)
        {
            _meshes[MeshIndex(MeshRenderer::MeshKind(kind), detail)] =
                std::make_unique<GpuMesh>(ProceduralMesh::Build(MeshRenderer::MeshKind(kind), detail));
        }
    }
    glGenBuffers(1, &_instanceBuffer);

    // In the order of a triangle strip, which DrawSprites draws with four vertices; another order
    // would fold the square.
    const Vector2 corners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    glGenVertexArrays(1, &_spriteArray);
    glGenBuffers(1, &_spriteCorners);
    glGenBuffers(1, &_spriteBuffer);
    glBindVertexArray(_spriteArray);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(SpriteCornerLocation);
    glVertexAttribPointer(SpriteCornerLocation, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2), nullptr);
    // A divisor of 1 moves these on once per sprite instead of once per corner. Their pointers are
    // left to DrawSprites, because the starting offset differs between shadows and particles.
    for (const GLuint location : {SpriteCenterLocation, SpriteColorLocation})
    {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }

    glGenVertexArrays(1, &_ribbonArray);
    glGenBuffers(1, &_ribbonBuffer);
    glBindVertexArray(_ribbonArray);
    // The attribute pointers below record whichever buffer is bound now. They stay valid as the
    // ribbon buffer grows, because Reserve gives the same buffer name new storage.
    glBindBuffer(GL_ARRAY_BUFFER, _ribbonBuffer);
    glEnableVertexAttribArray(RibbonPositionLocation);
    glVertexAttribPointer(RibbonPositionLocation, 4, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex),
                          GpuMesh::Offset(offsetof(RibbonVertex, Position)));
    glEnableVertexAttribArray(RibbonColorLocation);
    glVertexAttribPointer(RibbonColorLocation, 4, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex),
                          GpuMesh::Offset(offsetof(RibbonVertex, Color)));
    glBindVertexArray(0);
}

// Draws with each program once so that the driver finishes preparing it. _warmedVariants keeps the
// progress between calls: one that stops early because more() turned false is continued by the
// next, and once all are done a call returns at once. It overwrites the frame's lists and _view,
// and its draws clear depth and stencil in the bound framebuffer.
void SceneRenderer::WarmUp(const std::function<bool()>& more)
{
    if (_warmedVariants == VariantCount)
    {
        return;
    }
    // One of each kind of thing, far below any view, drawn the way frames draw them into the bound framebuffer.
    const Vector3 away(0.0f, -1.0e4f, 0.0f);
    _instances.assign(1, MakeInstance(glm::translate(Matrix4(1.0f), away), Vector4(1.0f)));
    Reserve(_instanceBuffer, _instanceCapacity, 1, sizeof(GpuMesh::Instance));
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(GpuMesh::Instance), _instances.data());
    _sprites.assign(1, Sprite{away, 1.0f, Vector4(1.0f)});
    Reserve(_spriteBuffer, _spriteCapacity, 1, sizeof(Sprite));
    glBindBuffer(GL_ARRAY_BUFFER, _spriteBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(Sprite), _sprites.data());
    // Three vertices at one point make a triangle of no area: nothing shows, but the ribbon
    // program still gets a real draw call.
    _ribbons.assign(3, RibbonVertex{away, 0.0f, Vector4(1.0f)});
    Reserve(_ribbonBuffer, _ribbonCapacity, 3, sizeof(RibbonVertex));
    glBindBuffer(GL_ARRAY_BUFFER, _ribbonBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, 3 * sizeof(RibbonVertex), _ribbons.data());
    // The single sprite counts as a blob shadow, so RenderOpaque draws it and RenderTranslucent
    // finds no particles left. One draw is enough, as both use the same program.
    _shadowCount = 1;
    _view = {};
    RenderStats ignored;
    // A program at a time, so that a caller filling a wait stops soon after the wait ends; the last is translucent.
    for (; _warmedVariants < VariantCount && (!more || more()); ++_warmedVariants)
    {
        const bool translucent = _warmedVariants == VariantCount - 1;
        _batches.assign(1, {_warmedVariants, MeshIndex(MeshRenderer::MeshKind::Box, 0), 0, 1});
        // Puts the one batch in the opaque range or, for the last variant, in the translucent
        // range, so that it is drawn under the state real frames use for it.
        _opaqueBatches = translucent ? 0 : 1;
        _translucentEnd = 1;
        if (_warmedVariants == 0)
        {
            // A batch past _translucentEnd is what DrawCastShadows takes for a caster. It is added
            // for the first variant alone, since the shadow program needs preparing just once; in
            // later rounds that method finds its range empty and returns.
            _batches.push_back({0, MeshIndex(MeshRenderer::MeshKind::Box, ShadowDetail), 0, 1});
        }
        RenderOpaque(ignored);
        RenderTranslucent(ignored);
    }
    _instances.clear();
    _sprites.clear();
    _ribbons.clear();
    _batches.clear();
    _shadowCount = 0;
    _opaqueBatches = 0;
    _translucentEnd = 0;
}

// Has to run while the GL context is still current. The meshes and programs are freed by their own
// owners afterwards, and it is defined in this file because Programs is a complete type only here.
SceneRenderer::~SceneRenderer()
{
    glDeleteBuffers(1, &_ribbonBuffer);
    glDeleteVertexArrays(1, &_ribbonArray);
    glDeleteBuffers(1, &_spriteBuffer);
    glDeleteBuffers(1, &_spriteCorners);
    glDeleteVertexArrays(1, &_spriteArray);
    glDeleteBuffers(1, &_instanceBuffer);
}

// Takes half the box's diagonal as the radius. A unit cube has 0.866: at distance 10 that gives
// 0.087 and level 0, at 20 it gives 0.043 and level 1, at 40 it gives 0.022 and the coarsest. The
// least distance avoids dividing by zero when the eye is at the centre, which then gets level 0.
int SceneRenderer::DetailFor(const Bounds& bounds, const Vector3& eye)
{
    const float radius = 0.5f * glm::length(bounds.Size());
    const float distance = std::max(glm::distance(bounds.Center(), eye), 1e-3f);
    const float size = radius / distance;
    return size > FineDetailSize ? 0 : size > MiddleDetailSize ? 1 : ProceduralMesh::DetailLevels - 1;
}

SceneRenderer::Frustum SceneRenderer::FrustumOf(const Matrix4& m)
{
    // The planes of clip space (-w <= x, y, z <= w) pulled back to the world through the rows of the matrix.
    const glm::mat4 rows = glm::transpose(m);
    // Left, right, bottom, top, near, far. A point is right of the left plane when its clip x is
    // at least -w, that is when (row 3 + row 0) times the point is not negative, so all six
    // normals point inwards.
    Frustum planes = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                      rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (Vector4& plane : planes)
    {
        // Scales each plane to a unit normal, which makes its value at a point a distance in world
        // units; the sign, which is all that Inside looks at, stays the same.
        plane /= glm::length(Vector3(plane));
    }
    return planes;
}

// If even the corner furthest inwards is behind a plane, the whole box is. For the plane x >= -5,
// a box from -8 to -6 gives -6 + 5 = -1 and is out, while one from -8 to -4 gives 1 and stays. A
// box beyond a corner of the frustum may pass every plane and be kept, which costs a draw but
// loses nothing visible.
bool SceneRenderer::Inside(const Frustum& frustum, const Bounds& bounds)
{
    for (const Vector4& plane : frustum)
    {
        // The corner of the box furthest along the plane's normal.
        const Vector3 corner(plane.x >= 0.0f ? bounds.Max.x : bounds.Min.x,
                             plane.y >= 0.0f ? bounds.Max.y : bounds.Min.y,
                             plane.z >= 0.0f ? bounds.Max.z : bounds.Min.z);
        if (glm::dot(Vector3(plane), corner) + plane.w < 0.0f)
        {
            return false;
        }
    }
    return true;
}

// The box of space that Collect tests casters against; no shadow map is drawn with it. It follows
// the camera's heading but not its pitch, and takes the ground to be at height 0.
Matrix4 SceneRenderer::LightViewProjection(const Camera& camera)
{
    const Transform& view = camera.GetTransform();
    Vector3 ahead = view.Forward();
    ahead.y = 0.0f;
    // A camera looking straight up or down has no heading on the ground; normalising a zero vector
    // would give NaN, so +z stands in.
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : Vector3(0.0f, 0.0f, 1.0f);
    Vector3 focus = view.Position() + ahead * ShadowAhead;
    focus.y = 0.0f;
    // The map's long side runs along the view on the ground.
    const Matrix4 lightView = glm::lookAt(focus + LightDirection * ShadowLightDistance, focus, ahead);
    return glm::ortho(-ShadowHalfWidth, ShadowHalfWidth, -ShadowHalfLength, ShadowHalfLength, 0.1f,
                      2.0f * ShadowLightDistance) *
           lightView;
}

// The order matters. Collect fills the surfaces and casters that both shadow steps read.
// CollectShadows empties _sprites and sets _shadowCount before CollectParticles appends to the
// list and uploads all of it. UploadMeshInstances comes last, because PlaceCastShadows drops
// casters and rewrites their colour slot.
void SceneRenderer::Prepare(const Scene& scene, const Camera& camera, float aspect)
{
    const Transform& eye = camera.GetTransform();
    // The veil's members are not listed, so they return to their defaults each frame and Collect
    // can look for a veil anew. Without fog both ends of the range are equal, which the shaders
    // read as no fog at all.
    _view = {camera.ProjectionMatrix(aspect) * camera.ViewMatrix(),
             LightViewProjection(camera),
             eye.Position(),
             eye.Right(),
             eye.Up(),
             Vector3(camera.FogColor),
             Vector2(camera.FogStart, camera.HasFog() ? camera.FogEnd : camera.FogStart)};
    Collect(scene, camera, _view.ViewProjection, _view.Light);
    CollectShadows();
    PlaceCastShadows();
    CollectParticles(scene);
    CollectTrails(scene);
    UploadMeshInstances();
}

// Draws opaque meshes, then cast shadows, then blob shadows, and leaves depth and stencil filled:
// RenderTranslucent tests against that depth, and CoveredStencilBit stays set wherever a mesh
// shows. It clears depth and stencil but not colour.
void SceneRenderer::RenderOpaque(RenderStats& stats)
{
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // glClear obeys the write masks, so both masks must be open before it or old depth and stencil
    // values would survive.
    glStencilMask(0xFF);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The view mirrors z (Camera::ViewMatrix), so outward faces turn clockwise on the screen.
    glFrontFace(GL_CW);
    glEnable(GL_STENCIL_TEST);
    // Writes the stencil only where the depth test passes, so a nearer surface drawn later
    // replaces the mark of the one behind it and each pixel ends with the mark of what it shows.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    DrawMeshes(0, _opaqueBatches, stats);

    // The shadows lie on the surfaces and hide nothing.
    glDepthMask(GL_FALSE);
    // Pulls the shadows slightly towards the viewer in depth. They lie in the same plane as the
    // surface, and without this rounding would let them pass the depth test in patches.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    DrawCastShadows(stats);
    // DrawCastShadows may have narrowed the mask to its own bit and changed the blend function, so
    // the mask and the blending are set afresh here and not assumed.
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has factors of its own so that blending keeps an opaque pixel opaque: 0.3 over 1 gives
    // 0.3 + 1 * 0.7 = 1, where the colour's factors would give 0.09 + 0.7 = 0.79.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawSprites(_view.ViewProjection, 0, _shadowCount, Vector3(1, 0, 0), Vector3(0, 0, 1), ShadowSolidRadius, 1.0f,
                stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

// Clears nothing: it relies on the depth RenderOpaque left, so that opaque things still hide what
// is behind them. Trails go first, then meshes from far to near, then particles; the three groups
// are not sorted against one another, nor are the particles among themselves.
void SceneRenderer::RenderTranslucent(RenderStats& stats)
{
    const Matrix4& viewProjection = _view.ViewProjection;
    // Everything here blends over what is behind it and hides nothing.
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glFrontFace(GL_CW);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    DrawTrails(viewProjection, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    DrawMeshes(_opaqueBatches, _translucentEnd, stats);
    // The particles are whatever follows the first _shadowCount sprites; the camera's own axes
    // turn them to face the viewer.
    DrawSprites(viewProjection, _shadowCount, int(_sprites.size()) - _shadowCount, _view.Right, _view.Up,
                ParticleSolidRadius, ParticleRimShade, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

// Sorts the scene's renderers into this frame's lists. Being seen and casting are judged apart,
// because something outside the view can still throw a shadow into it; such a renderer lands in
// the caster lists alone.
void SceneRenderer::Collect(const Scene& scene, const Camera& camera, const Matrix4& viewProjection,
                            const Matrix4& light)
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
    for (std::size_t kind = 0; kind < MeshKindCount; ++kind)
    {
        _casters[kind].clear();
        _casterBounds[kind].clear();
    }
    _translucent.clear();
    _surfaces.clear();
    _shadowCasters.clear();
    const Frustum view = FrustumOf(viewProjection);
    const Frustum lightView = FrustumOf(light);
    const Vector3 eye = camera.GetTransform().Position();
    const Vector3 forward = camera.GetTransform().Forward();
    // From the fog's end onwards a surface would be drawn in pure fog colour, so what lies wholly
    // beyond it is skipped. Without fog the limit is infinite and the test always passes.
    const float hazeEnd = camera.HasFog() ? camera.FogEnd : std::numeric_limits<float>::infinity();
    for (const MeshRenderer* renderer : _renderers)
    {
        if (!renderer->Visible)
        {
            continue;
        }
        const Matrix4 model = renderer->GetTransform().LocalToWorldMatrix();
        const Bounds bounds = renderer->WorldBounds(model);
        // Clamping the eye to the box gives the box's nearest point, or the eye itself when it is
        // inside, at distance 0. A box from 50 to 60 ahead counts as 50 away, so a long floor is
        // kept as long as its near end is clear of the haze.
        const bool seen = Inside(view, bounds) && glm::distance(glm::clamp(eye, bounds.Min, bounds.Max), eye) < hazeEnd;
        const bool casts = renderer->CastsShadow() && Inside(lightView, bounds);
        if (!seen && !casts)
        {
            continue;
        }
        const GpuMesh::Instance instance = MakeInstance(model, renderer->Color);
        if (casts)
        {
            // The two lists are filled in step: PlaceCastShadows finds a caster's bounds by its
            // instance's index.
            _casters[std::size_t(renderer->Mesh)].push_back(instance);
            _casterBounds[std::size_t(renderer->Mesh)].push_back(bounds);
        }
        if (!seen)
        {
            continue;
        }
        const bool veil = renderer->Material == MeshRenderer::MaterialKind::Veil;
        // The first veil seen becomes a tint that the opaque shaders apply, and is not drawn as a
        // mesh. An alpha of 0 means none is set yet, so a veil that is wholly transparent leaves
        // the place free for the next one. Further veils are drawn as translucent meshes.
        if (veil && _view.VeilColor.w == 0.0f)
        {
            // Lit as the side of the plane the camera sees.
            const float height = bounds.Center().y;
            // The same light the mesh shader gives a level face: sky ambient plus the direct light
            // from above, ground ambient alone from below.
            const Vector3 light =
                eye.y >= height ? SkyAmbient + LightColor * std::max(LightDirection.y, 0.0f) : GroundAmbient;
            _view.VeilColor = Vector4(glm::min(Vector3(renderer->Color) * light, Vector3(1.0f)), renderer->Color.w);
            _view.VeilRect = Vector4(bounds.Min.x, bounds.Min.z, bounds.Max.x, bounds.Max.z);
            _view.VeilHeight = height;
            continue;
        }
        const std::size_t mesh = MeshIndex(renderer->Mesh, DetailFor(bounds, eye));
        if (renderer->Color.w < 1.0f || veil)
        {
            // Distance along the view direction to the object's origin, not to its nearest point,
            // so large translucent things that overlap are ordered by their origins.
            const float depth = glm::dot(Vector3(model[3]) - eye, forward);
            _translucent.push_back({depth, mesh, instance});
            continue;
        }
        // UploadMeshInstances takes this index apart again with / and %. If MeshCount were 12,
        // material 2 with mesh 5 would go to list 29, and 29 / 12 = 2 with 5 left over.
        _opaque[std::size_t(renderer->Material) * MeshCount + mesh].push_back(instance);
        if (renderer->BlobShadow)
        {
            // Things with a blob shadow are kept out of _surfaces, so no shadow is placed on top
            // of them, their own included. Everything else that is opaque and seen can take one.
            _shadowCasters.push_back(bounds);
        }
        else
        {
            _surfaces.push_back(TopOf(*renderer, instance, bounds));
        }
    }
    // Far to near, as blending needs. The sort is not stable, so items at equal depth may come in
    // either order.
    std::sort(_translucent.begin(), _translucent.end(),
              [](const TranslucentItem& a, const TranslucentItem& b) { return a.Depth > b.Depth; });
}

// Gives the surface a plane whose xyz is a unit normal and whose w makes the plane's value 0 on
// the surface. An upright unit box centred at height 1 has its top at 1.5 and gets (0, 1, 0,
// -1.5). Round meshes and steep boxes get a level plane at the top of their bounds, marked as no
// face: CollectShadows takes those, PlaceCastShadows does not.
SceneRenderer::Surface SceneRenderer::TopOf(const MeshRenderer& renderer, const GpuMesh::Instance& instance,
                                            const Bounds& bounds)
{
    if (renderer.Mesh == MeshRenderer::MeshKind::Box || renderer.Mesh == MeshRenderer::MeshKind::Plane)
    {
        // The face whose normal points up: the mesh's top, or its bottom when it is turned over.
        Vector3 normal = instance.NormalMatrix * Vector3(0.0f, 1.0f, 0.0f);
        const float length = glm::length(normal);
        const float side = normal.y < 0.0f ? -1.0f : 1.0f;
        // Normalises and turns the normal upwards in one step; the least length avoids dividing by
        // zero for a degenerate matrix, which the next test then rejects.
        normal *= side / std::max(length, 1e-12f);
        if (length > 1e-6f && normal.y >= LeastUpward)
        {
            const float half = renderer.Mesh == MeshRenderer::MeshKind::Plane ? 0.0f : 0.5f;
            const Vector3 face(instance.Model * Vector4(0.0f, side * half, 0.0f, 1.0f));
            return {bounds, Vector4(normal, -glm::dot(normal, face)), true};
        }
    }
    return {bounds, Vector4(0.0f, 1.0f, 0.0f, -bounds.Max.y), false};
}

// Solves the plane's equation for y. For normal (0, 0.8, 0.6) and w -1, the point z = 1 gives
// -(0.6 - 1) / 0.8 = 0.5. The division holds because TopOf gives y either 1 or at least
// LeastUpward.
float SceneRenderer::HeightAt(const Vector4& plane, const Vector3& point)
{
    return -(plane.x * point.x + plane.z * point.z + plane.w) / plane.y;
}

// Finds the highest surface under the caster's centre, trying them all; with faces set, only real
// flat faces count. Just the centre is tested, so a caster leaning over an edge belongs to
// whatever its middle is above. Returns null when there is nothing below; the pointer goes into
// _surfaces and lasts until Collect clears that list.
const SceneRenderer::Surface* SceneRenderer::SurfaceBelow(const Bounds& caster, bool faces) const
{
    const Vector3 center = caster.Center();
    const Surface* highest = nullptr;
    float highestAt = -std::numeric_limits<float>::infinity();
    for (const Surface& surface : _surfaces)
    {
        const Bounds& box = surface.Box;
        if ((faces && !surface.Face) || center.x < box.Min.x || center.x > box.Max.x || center.z < box.Min.z ||
            center.z > box.Max.z)
        {
            continue;
        }
        const float at = HeightAt(surface.Plane, center);
        // Below its middle, not its bottom: a turned thing's bounds reach below what it stands on, and a thin thing's
        // own top is above its middle.
        if (at < center.y && at > highestAt)
        {
            highest = &surface;
            highestAt = at;
        }
    }
    return highest;
}

// Makes one dark disc per blob caster. A ball 0.2 wide whose bottom is 1 above the floor has
// closeness 0.75, so its disc is 0.2 * 1.3 = 0.26 wide with alpha 0.3 * 0.5625, about 0.17.
// Touching the floor, it gets 0.24 and 0.3: the shadow tightens and darkens as the ball comes
// down.
void SceneRenderer::CollectShadows()
{
    _sprites.clear();
    for (const Bounds& caster : _shadowCasters)
    {
        const Vector3 center = caster.Center();
        const Surface* below = SurfaceBelow(caster, false);
        if (!below)
        {
            continue;
        }
        const float surface = HeightAt(below->Plane, center);
        const float height = caster.Min.y - surface;
        if (height >= ShadowFadeHeight)
        {
            continue;
        }
        // A caster sunk into its surface has a negative height and counts as touching, which keeps
        // closeness from passing 1.
        const float closeness = 1.0f - std::max(height, 0.0f) / ShadowFadeHeight;
        const float diameter = std::max(caster.Size().x, caster.Size().z) * (1.6f - 0.4f * closeness);
        _sprites.push_back({Vector3(center.x, surface + ShadowLift, center.z), diameter,
                            Vector4(0.0f, 0.0f, 0.0f, ShadowAlpha * closeness * closeness)});
    }
    // Must be taken before CollectParticles appends, since it marks where the shadows end.
    _shadowCount = int(_sprites.size());
}

// Gives each caster the plane its shadow falls on, in the colour slot that the shadow shader reads
// as aPlane, and drops casters without one. Survivors are moved down in place; kept never passes
// index, so no unread instance is overwritten. The bounds are not moved along, so from here on the
// two lists no longer match.
void SceneRenderer::PlaceCastShadows()
{
    for (std::size_t kind = 0; kind < MeshKindCount; ++kind)
    {
        std::vector<GpuMesh::Instance>& instances = _casters[kind];
        std::size_t kept = 0;
        for (std::size_t index = 0; index < instances.size(); ++index)
        {
            // A cast shadow lies on a face: a knocked pin's bounds are no floor to flatten it on.
            const Surface* below = SurfaceBelow(_casterBounds[kind][index], true);
            if (!below || glm::dot(Vector3(below->Plane), LightDirection) < LeastLit)
            {
                continue;
            }
            instances[kept] = instances[index];
            instances[kept].Color = below->Plane;
            ++kept;
        }
        instances.resize(kept);
    }
}

// Appends the particles behind the blob shadows, then uploads the whole sprite list, so this is
// also where the shadows reach the GPU.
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
            // The share of life left fades the alpha: age 0.5 of 2 leaves 0.75. A lifetime of 0
            // would divide by zero and counts as spent, so that particle is wholly transparent.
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

// Puts the stretches of every trail into one list of triangles, so that DrawTrails needs a single
// draw call.
void SceneRenderer::CollectTrails(const Scene& scene)
{
    _trails.clear();
    for (const GameObject* root : scene.Roots())
    {
        root->GetComponentsInChildren(_trails);
    }
    _ribbons.clear();
    const Vector3 up(0.0f, 1.0f, 0.0f);
    for (const TrailRenderer* trail : _trails)
    {
        const std::span<const TrailRenderer::Point> points = trail->Points();
        // Each stretch between two points is a flat quad across the direction of travel, as wide as the points are
        // fresh; the oldest end narrows to nothing.
        Vector3 side(1.0f, 0.0f, 0.0f);
        // Starts at the second point, so a trail with none or one adds nothing and the unsigned
        // index never goes below 0.
        for (std::size_t index = 1; index < points.size(); ++index)
        {
            const TrailRenderer::Point& from = points[index - 1];
            const TrailRenderer::Point& to = points[index];
            // Level and square to the direction of travel. It vanishes when the trail stands still
            // or goes straight up or down; the stretch then keeps the previous side, or x at the
            // start, as normalising zero would give NaN.
            const Vector3 across = glm::cross(up, to.Position - from.Position);
            if (glm::length(across) > 1e-5f)
            {
                side = glm::normalize(across);
            }
            const float fromFresh = trail->Freshness(from);
            const float toFresh = trail->Freshness(to);
            const Vector3 fromSide = side * (0.5f * trail->Width * fromFresh);
            const Vector3 toSide = side * (0.5f * trail->Width * toFresh);
            const Vector4 fromColor(Vector3(trail->Color), trail->Color.w * fromFresh);
            const Vector4 toColor(Vector3(trail->Color), trail->Color.w * toFresh);
            const RibbonVertex a{from.Position - fromSide, -1.0f, fromColor};
            const RibbonVertex b{from.Position + fromSide, 1.0f, fromColor};
            const RibbonVertex c{to.Position - toSide, -1.0f, toColor};
            const RibbonVertex d{to.Position + toSide, 1.0f, toColor};
            // Two triangles sharing the edge from b to c. Which way they turn does not matter,
            // because RenderTranslucent has face culling off.
            for (const RibbonVertex& corner : {a, b, c, b, d, c})
            {
                _ribbons.push_back(corner);
            }
        }
    }
    if (_ribbons.empty())
    {
        return;
    }
    Reserve(_ribbonBuffer, _ribbonCapacity, _ribbons.size(), sizeof(RibbonVertex));
    glBindBuffer(GL_ARRAY_BUFFER, _ribbonBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(_ribbons.size() * sizeof(RibbonVertex)), _ribbons.data());
}

// Lays all instances end to end in one list and describes it by batches of one variant and one
// mesh. _opaqueBatches and _translucentEnd record where the opaque and translucent ranges end; the
// batches after them are the shadow casters.
void SceneRenderer::UploadMeshInstances()
{
    _instances.clear();
    _batches.clear();
    for (std::size_t list = 0; list < _opaque.size(); ++list)
    {
        if (!_opaque[list].empty())
        {
            _batches.push_back({list / MeshCount, list % MeshCount, int(_instances.size()), int(_opaque[list].size())});
            _instances.insert(_instances.end(), _opaque[list].begin(), _opaque[list].end());
        }
    }
    _opaqueBatches = int(_batches.size());
    for (const TranslucentItem& item : _translucent)
    {
        // Joins only neighbours with the same mesh, so the far-to-near order survives: meshes A A
        // B A become batches of 2, 1 and 1. The size test keeps the first translucent item from
        // joining the last opaque batch.
        if (_batches.size() > std::size_t(_opaqueBatches) && _batches.back().Mesh == item.Mesh)
        {
            ++_batches.back().Count;
        }
        else
        {
            _batches.push_back({TranslucentVariant, item.Mesh, int(_instances.size()), 1});
        }
        _instances.push_back(item.Instance);
    }
    _translucentEnd = int(_batches.size());
    // Shadow casters at a middle detail.
    for (std::size_t kind = 0; kind < MeshKindCount; ++kind)
    {
        if (!_casters[kind].empty())
        {
            // The 0 is a placeholder: these batches go straight to DrawBatches, which does not
            // look at Variant.
            _batches.push_back({0, MeshIndex(MeshRenderer::MeshKind(kind), ShadowDetail), int(_instances.size()),
                                int(_casters[kind].size())});
            _instances.insert(_instances.end(), _casters[kind].begin(), _casters[kind].end());
        }
    }
    if (_instances.empty())
    {
        return;
    }
    Reserve(_instanceBuffer, _instanceCapacity, _instances.size(), sizeof(GpuMesh::Instance));
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(_instances.size() * sizeof(GpuMesh::Instance)), _instances.data());
}

// Draws the flattened casters over the opaque meshes, darkening each pixel at most once. It
// expects the state RenderOpaque has set up: stencil and depth tests on, depth writes off and the
// polygon offset in force.
void SceneRenderer::DrawCastShadows(RenderStats& stats)
{
    const int end = int(_batches.size());
    if (_translucentEnd == end)
    {
        return;
    }
    const Programs& p = *_programs;
    p.CastShadow->Use();
    glUniformMatrix4fv(p.CastShadowViewProjection, 1, GL_FALSE, glm::value_ptr(_view.ViewProjection));
    glUniform3fv(p.CastShadowLightDirection, 1, glm::value_ptr(LightDirection));
    glUniform3fv(p.CastShadowEye, 1, glm::value_ptr(_view.Eye));
    glUniform2fv(p.CastShadowFogRange, 1, glm::value_ptr(_view.FogRange));
    glUniform3fv(p.CastShadowShade, 1, glm::value_ptr(CastShade));
    // Passes only where a shadow-taking surface shows and no shadow has fallen yet. A shadow
    // fragment that passes the depth test zeroes the bit, while one hidden behind something nearer
    // leaves it. The mask limits the write to this bit, so CoveredStencilBit survives.
    glStencilFunc(GL_EQUAL, TakesShadowBit, TakesShadowBit);
    glStencilMask(TakesShadowBit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
    // Multiplied into the colour there.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // The result is the shadow's output times the colour already there: a red of 0.8 under a shade
    // of about 0.5 becomes 0.4.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    DrawBatches(_translucentEnd, end, stats);
    glDisable(GL_BLEND);
}

// Draws with whatever program is in use, so the caller sets that and its uniforms first. Each
// batch counts as one draw call, with its mesh's triangles times its instances.
void SceneRenderer::DrawBatches(int firstBatch, int endBatch, RenderStats& stats)
{
    for (int index = firstBatch; index < endBatch; ++index)
    {
        const Batch& batch = _batches[std::size_t(index)];
        const GpuMesh& mesh = *_meshes[batch.Mesh];
        mesh.DrawInstances(_instanceBuffer, batch.First, batch.Count);
        stats.Add(1, long(mesh.TriangleCount()) * batch.Count);
    }
}

void SceneRenderer::DrawMeshes(int firstBatch, int endBatch, RenderStats& stats)
{
    // A value no batch has, so the first one always sets up its program. Opaque batches come
    // grouped by material, so each program is set up once per pass.
    std::size_t current = VariantCount;
    for (int index = firstBatch; index < endBatch; ++index)
    {
        const Batch& batch = _batches[std::size_t(index)];
        if (batch.Variant != current)
        {
            current = batch.Variant;
            const MeshProgram& p = _programs->Meshes[current];
            p.Program->Use();
            glUniformMatrix4fv(p.ViewProjection, 1, GL_FALSE, glm::value_ptr(_view.ViewProjection));
            glUniform3fv(p.LightDirection, 1, glm::value_ptr(LightDirection));
            glUniform3fv(p.LightColor, 1, glm::value_ptr(LightColor));
            glUniform3fv(p.SkyAmbient, 1, glm::value_ptr(SkyAmbient));
            glUniform3fv(p.GroundAmbient, 1, glm::value_ptr(GroundAmbient));
            glUniform3fv(p.Eye, 1, glm::value_ptr(_view.Eye));
            glUniform3fv(p.FogColor, 1, glm::value_ptr(_view.FogColor));
            glUniform2fv(p.FogRange, 1, glm::value_ptr(_view.FogRange));
            glUniform4fv(p.VeilColor, 1, glm::value_ptr(_view.VeilColor));
            glUniform4fv(p.VeilRect, 1, glm::value_ptr(_view.VeilRect));
            glUniform1f(p.VeilHeight, _view.VeilHeight);
            // Opaque surfaces mark the pixels they cover, and those that take cast shadows.
            const bool takesShadows = current != std::size_t(MeshRenderer::MaterialKind::Ground);
            // The reference value that RenderOpaque's GL_REPLACE writes. It changes with the
            // material, which is why it is set along with the program; RenderTranslucent has the
            // stencil test off, so there it has no effect.
            glStencilFunc(GL_ALWAYS, CoveredStencilBit | (takesShadows ? TakesShadowBit : 0), 0xFF);
        }
        DrawBatches(index, index + 1, stats);
    }
}

void SceneRenderer::DrawTrails(const Matrix4& viewProjection, RenderStats& stats)
{
    if (_ribbons.empty())
    {
        return;
    }
    _programs->Ribbon->Use();
    glUniformMatrix4fv(_programs->RibbonViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(_ribbonArray);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(_ribbons.size()));
    stats.Add(1, long(_ribbons.size() / 3));
}

// Draws count sprites from first on, so one buffer serves both the flat shadows and the particles.
// Leaves the sprite vertex array bound; RenderOpaque and RenderTranslucent unbind it when they
// finish.
void SceneRenderer::DrawSprites(const Matrix4& viewProjection, int first, int count, const Vector3& axisX,
                                const Vector3& axisY, float solidRadius, float rimShade, RenderStats& stats)
{
    if (count <= 0)
    {
        return;
    }
    const Programs& p = *_programs;
    p.Sprite->Use();
    glUniformMatrix4fv(p.SpriteViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(p.SpriteAxisX, 1, glm::value_ptr(axisX));
    glUniform3fv(p.SpriteAxisY, 1, glm::value_ptr(axisY));
    glUniform1f(p.SpriteSolidRadius, solidRadius);
    glUniform1f(p.SpriteRimShade, rimShade);
    glBindVertexArray(_spriteArray);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteBuffer);
    // OpenGL ES 3.0 has no instanced draw that starts at a later instance, so the attribute
    // pointers are moved instead: with 2 shadows ahead, the particles start 2 * sizeof(Sprite)
    // bytes in. The sprite buffer must be bound at this point, as the pointers record it.
    const std::size_t base = std::size_t(first) * sizeof(Sprite);
    glVertexAttribPointer(SpriteCenterLocation, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite),
                          GpuMesh::Offset(base + offsetof(Sprite, Center)));
    glVertexAttribPointer(SpriteColorLocation, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite),
                          GpuMesh::Offset(base + offsetof(Sprite, Color)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    stats.Add(1, 2L * count);
}
