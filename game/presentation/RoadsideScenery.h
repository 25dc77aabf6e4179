#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/MeshRenderer.h"
#include "game/core/LevelTheme.h"

#include <cstdint>

// Lays the land beside the road once the road is built (on its first frame, after the game flow controller's):
// ground below the road's level from behind the start to past the finish, in tiles so that only those in view are
// drawn, and low props scattered beside it, all in the colours of the level's theme (trees on green for Normal,
// large fruit on peach for Fruit). The props keep clear of the road and are drawn from the scenery's own seeded
// numbers, so the same level always looks the same and the game's random draws are left alone.
class RoadsideScenery : public ComponentOf<RoadsideScenery>
{
public:
    // Room between the road's middle and the nearest prop, and how far out props go, in metres.
    static constexpr float ClearWidth = 2.2f;
    static constexpr float OuterWidth = 10.0f;
    // The ground's height below the road's top.
    static constexpr float GroundHeight = -0.6f;

    void Start() override;

    static void Describe(FieldSet<RoadsideScenery>& /*fields*/) {}

private:
    void AddGround(float fromZ, float toZ, LevelTheme theme);
    void AddProps(float fromZ, float toZ, LevelTheme theme);
    GameObject& AddPart(const char* name, MeshRenderer::MeshKind mesh, const Vector3& position, const Vector3& scale,
                        const Vector4& color);
    // Uniform in [0, 1).
    float NextRandom();

    std::uint32_t _random = 0x9e3779b9u;
};
