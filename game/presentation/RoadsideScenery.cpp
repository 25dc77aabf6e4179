/*
 * Measures the built road from the bounds of its meshes, then lays ground tiles and props along
 * that stretch as children of the scenery's own object. Start does all of it in one pass: the
 * renderers give the z range, the current level gives the theme, and AddGround and AddProps build
 * every piece through AddPart. All placement draws on one running random state, so the order and
 * number of NextRandom calls fix the layout: an extra draw changes everything placed after it.
 */
#include "game/presentation/RoadsideScenery.h"

#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "game/core/Services.h"
#include "game/level/LevelSequence.h"
#include "game/level/RoadManager.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// Ground tiles along the road, and the ground's extent across it.
constexpr float TileLength = 30.0f;
constexpr float GroundWidth = 90.0f;
// Ground before the start and after the last chunk.
constexpr float Margin = 60.0f;
// The mean distance between two props on one side.
constexpr float PropSpacing = 5.0f;

// The slots are shared between the themes: Trunk also colours the leaves of the fruit, Crown the
// apples, and Other the rocks or the pears.
struct Palette
{
    Vector4 Ground;
    Vector4 Trunk;
    Vector4 Crown;
    Vector4 Other;
};

// Soft, light tones: the props are there to give the road a place, not to draw the eye from it.
const Palette NormalPalette{
    {0.58f, 0.76f, 0.5f, 1.0f}, {0.55f, 0.42f, 0.32f, 1.0f}, {0.38f, 0.62f, 0.4f, 1.0f}, {0.72f, 0.74f, 0.7f, 1.0f}};
const Palette FruitPalette{
    {0.98f, 0.82f, 0.68f, 1.0f}, {0.45f, 0.68f, 0.35f, 1.0f}, {0.95f, 0.52f, 0.45f, 1.0f}, {0.93f, 0.82f, 0.4f, 1.0f}};

const Palette& PaletteOf(LevelTheme theme)
{
    return theme == LevelTheme::Fruit ? FruitPalette : NormalPalette;
}
} // namespace

void RoadsideScenery::Start()
{
    const RoadManager* road = Services::Instance() ? Services::Instance()->RoadManager() : nullptr;
    if (!road)
    {
        return;
    }
    // The road's extent along z, from everything drawn on it.
    float fromZ = std::numeric_limits<float>::max();
    // The range starts inverted, so the first bounds replace both ends. A road without renderers
    // leaves fromZ above toZ, and the check after the loop then lays nothing.
    float toZ = std::numeric_limits<float>::lowest();
    std::vector<MeshRenderer*> renderers;
    road->GetGameObject().GetComponentsInChildren(renderers, true);
    for (const MeshRenderer* renderer : renderers)
    {
        const Bounds bounds = renderer->WorldBounds();
        fromZ = std::min(fromZ, bounds.Min.z);
        toZ = std::max(toZ, bounds.Max.z);
    }
    if (fromZ > toZ)
    {
        return;
    }
    const LevelTheme theme = road->CurrentLevel() ? road->CurrentLevel()->theme : LevelTheme::Normal;
    AddGround(fromZ - Margin, toZ + Margin, theme);
    // Props begin 18 m before the road (0.3 of the margin), while the ground begins 60 m before
    // it.
    AddProps(fromZ - Margin * 0.3f, toZ + Margin, theme);
}

void RoadsideScenery::AddGround(float fromZ, float toZ, LevelTheme theme)
{
    // Whole tiles only, so the last may reach past toZ: a range from -60 to 160 takes 8 tiles and
    // ends at 180.
    for (float z = fromZ; z < toZ; z += TileLength)
    {
        GameObject& tile =
            AddPart("Ground", MeshRenderer::MeshKind::Plane, Vector3(0.0f, GroundHeight, z + 0.5f * TileLength),
                    Vector3(GroundWidth, 1.0f, TileLength), PaletteOf(theme).Ground);
        tile.GetComponent<MeshRenderer>()->Material = MeshRenderer::MaterialKind::Ground;
    }
}

void RoadsideScenery::AddProps(float fromZ, float toZ, LevelTheme theme)
{
    const Palette& palette = PaletteOf(theme);
    for (const float side : {-1.0f, 1.0f})
    {
        // Steps run from 2.5 to 7.5 m, which averages to PropSpacing. The random first offset
        // keeps the two sides from starting level.
        for (float z = fromZ + NextRandom() * PropSpacing; z < toZ; z += PropSpacing * (0.5f + NextRandom()))
        {
            // The product of two draws leans towards 0, so props crowd near the road and thin out
            // further off: two draws of 0.5 give 2.2 + 7.8 * 0.25 = 4.15 m.
            const float x = side * (ClearWidth + (OuterWidth - ClearWidth) * NextRandom() * NextRandom());
            const float size = 0.6f + 0.8f * NextRandom();
            const Vector3 foot(x, GroundHeight, z);
            const bool other = NextRandom() < 0.3f;
            if (theme == LevelTheme::Fruit)
            {
                // Large fruit lying about: apples and pears, each with a leaf.
                const bool pear = other;
                const float height = size * (pear ? 1.3f : 0.9f);
                AddPart("Fruit", pear ? MeshRenderer::MeshKind::Pear : MeshRenderer::MeshKind::Apple,
                        foot + Vector3(0.0f, 0.5f * height, 0.0f), Vector3(size * 0.9f, height, size * 0.9f),
                        pear ? palette.Other : palette.Crown);
                AddPart("Leaf", MeshRenderer::MeshKind::Box, foot + Vector3(0.1f * size, height, 0.0f),
                        Vector3(0.3f, 0.04f, 0.14f) * size, palette.Trunk);
            }
            else if (other)
            {
                // A boulder, half sunk.
                AddPart("Rock", MeshRenderer::MeshKind::Box, foot + Vector3(0.0f, 0.15f * size, 0.0f),
                        Vector3(0.7f, 0.45f, 0.6f) * size, palette.Other);
            }
            else
            {
                // A fir: a trunk and a cone.
                AddPart("Trunk", MeshRenderer::MeshKind::Box, foot + Vector3(0.0f, 0.25f * size, 0.0f),
                        Vector3(0.18f, 0.5f, 0.18f) * size, palette.Trunk);
                // The centre at 1.2 and the height of 1.6 are both multiplied by size, so trunk
                // and crown keep their proportions at every size.
                AddPart("Crown", MeshRenderer::MeshKind::Cone, foot + Vector3(0.0f, 1.2f * size, 0.0f),
                        Vector3(1.0f, 1.6f, 1.0f) * size, palette.Crown);
            }
        }
    }
}

GameObject& RoadsideScenery::AddPart(const char* name, MeshRenderer::MeshKind mesh, const Vector3& position,
                                     const Vector3& scale, const Vector4& color)
{
    GameObject& part = GetGameObject().GetScene().CreateObject(name, &GetTransform());
    part.GetTransform().SetPosition(position);
    part.GetTransform().SetLocalScale(scale);
    MeshRenderer& renderer = part.AddComponent<MeshRenderer>();
    renderer.Mesh = mesh;
    renderer.Color = color;
    return part;
}

// The state must never be 0, because xorshift would then return 0 for ever; a seed other than 0
// never leads there.
float RoadsideScenery::NextRandom()
{
    // xorshift32
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1 is
    // never reached.
    return float(_random >> 8) / 16777216.0f;
}
