#include "engine/render/ProceduralMesh.h"

#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>

namespace
{
// Steps around the axis of turned meshes, and from pole to pole of the sphere.
constexpr int Segments = 24;
constexpr int SphereRings = 16;

// The bowling pin's outline, bottom to top: (radius, height) in a pin 1 tall with a belly 1 wide, taken from the
// proportions of a regulation pin. A smooth curve runs through these points.
constexpr std::array<Vector2, 15> PinOutline = {{{0.213f, 0.0f},
                                                 {0.315f, 0.05f},
                                                 {0.44f, 0.15f},
                                                 {0.485f, 0.225f},
                                                 {0.5f, 0.3f},
                                                 {0.48f, 0.39f},
                                                 {0.4f, 0.483f},
                                                 {0.28f, 0.575f},
                                                 {0.19f, 0.667f},
                                                 {0.2f, 0.733f},
                                                 {0.245f, 0.8f},
                                                 {0.262f, 0.867f},
                                                 {0.225f, 0.933f},
                                                 {0.15f, 0.973f},
                                                 {0.0f, 1.0f}}};
constexpr int PinStepsPerSpan = 3;

Vector2 CatmullRom(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}
} // namespace

MeshData ProceduralMesh::Build(MeshRenderer::MeshKind kind)
{
    switch (kind)
    {
    case MeshRenderer::MeshKind::Box:
        return Box();
    case MeshRenderer::MeshKind::Sphere:
        return Sphere();
    case MeshRenderer::MeshKind::Cylinder:
        return Cylinder();
    case MeshRenderer::MeshKind::Capsule:
        return Capsule();
    case MeshRenderer::MeshKind::Plane:
        return Plane();
    case MeshRenderer::MeshKind::Pin:
        return Pin();
    }
    return Box();
}

MeshData ProceduralMesh::Box()
{
    MeshData mesh;
    // Each face: its normal and two axes along it whose cross product is the normal.
    const std::array<std::array<Vector3, 3>, 6> faces = {{
        {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)},
        {Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)},
        {Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)},
        {Vector3(0, -1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)},
        {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 1, 0)},
        {Vector3(0, 0, -1), Vector3(0, 1, 0), Vector3(1, 0, 0)},
    }};
    for (const auto& [normal, u, v] : faces)
    {
        const auto first = static_cast<std::uint16_t>(mesh.Vertices.size());
        for (const Vector2 corner : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)})
        {
            mesh.Vertices.push_back({0.5f * (normal + corner.x * u + corner.y * v), normal});
        }
        for (const int index : {0, 1, 2, 0, 2, 3})
        {
            mesh.Indices.push_back(static_cast<std::uint16_t>(first + index));
        }
    }
    return mesh;
}

MeshData ProceduralMesh::Plane()
{
    MeshData mesh;
    const Vector3 up(0, 1, 0);
    for (const Vector2 corner : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)})
    {
        // Along z, then x: z cross x is +y.
        mesh.Vertices.push_back({Vector3(0.5f * corner.y, 0.0f, 0.5f * corner.x), up});
    }
    mesh.Indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

MeshData ProceduralMesh::Sphere()
{
    std::vector<ProfilePoint> profile;
    for (int ring = 0; ring <= SphereRings; ++ring)
    {
        const float angle = glm::pi<float>() * (float(ring) / SphereRings - 0.5f);
        const Vector2 direction(std::cos(angle), std::sin(angle));
        profile.push_back({0.5f * direction.x, 0.5f * direction.y, direction});
    }
    return Lathe(profile);
}

MeshData ProceduralMesh::Cylinder()
{
    const Vector2 down(0, -1);
    const Vector2 out(1, 0);
    const Vector2 up(0, 1);
    return Lathe({{0.0f, -0.5f, down},
                  {0.5f, -0.5f, down},
                  {0.5f, -0.5f, out},
                  {0.5f, 0.5f, out},
                  {0.5f, 0.5f, up},
                  {0.0f, 0.5f, up}});
}

MeshData ProceduralMesh::Capsule()
{
    // Two half-ellipsoids (radius 0.5, height 0.25) joined by a straight part from -0.25 to 0.25.
    constexpr int CapRings = SphereRings / 2;
    constexpr float Radius = 0.5f;
    constexpr float CapHeight = 0.25f;
    std::vector<ProfilePoint> profile;
    for (const float side : {-1.0f, 1.0f})
    {
        // The lower end from its pole up to its rim, then the upper end from its rim up to its pole.
        for (int ring = 0; ring <= CapRings; ++ring)
        {
            const float angle = 0.5f * glm::pi<float>() * (float(ring) / CapRings - (side < 0.0f ? 1.0f : 0.0f));
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            const Vector2 normal = glm::normalize(Vector2(c / Radius, s / CapHeight));
            profile.push_back({Radius * c, side * CapHeight + CapHeight * s, normal});
        }
    }
    return Lathe(profile);
}

MeshData ProceduralMesh::Pin()
{
    std::vector<Vector2> curve;
    const int last = static_cast<int>(PinOutline.size()) - 1;
    for (int span = 0; span < last; ++span)
    {
        const Vector2& p0 = PinOutline[std::size_t(std::max(span - 1, 0))];
        const Vector2& p1 = PinOutline[std::size_t(span)];
        const Vector2& p2 = PinOutline[std::size_t(span + 1)];
        const Vector2& p3 = PinOutline[std::size_t(std::min(span + 2, last))];
        for (int step = 0; step < PinStepsPerSpan; ++step)
        {
            curve.push_back(CatmullRom(p0, p1, p2, p3, float(step) / PinStepsPerSpan));
        }
    }
    curve.push_back(PinOutline.back());

    // A flat base with a hard edge, then the curve with normals across its direction (outwards for a curve that
    // climbs), the tip's normal straight up.
    std::vector<ProfilePoint> profile;
    const Vector2 down(0, -1);
    profile.push_back({0.0f, -0.5f, down});
    profile.push_back({curve.front().x, -0.5f, down});
    for (std::size_t i = 0; i < curve.size(); ++i)
    {
        const Vector2 along = curve[std::min(i + 1, curve.size() - 1)] - curve[i > 0 ? i - 1 : 0];
        const Vector2 normal = i + 1 == curve.size() ? Vector2(0, 1) : glm::normalize(Vector2(along.y, -along.x));
        profile.push_back({curve[i].x, curve[i].y - 0.5f, normal});
    }
    return Lathe(profile);
}

MeshData ProceduralMesh::Lathe(const std::vector<ProfilePoint>& profile)
{
    MeshData mesh;
    const int stride = Segments + 1; // the seam repeats the first column
    for (const ProfilePoint& point : profile)
    {
        for (int segment = 0; segment <= Segments; ++segment)
        {
            const float angle = 2.0f * glm::pi<float>() * float(segment) / Segments;
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            mesh.Vertices.push_back({Vector3(point.Radius * c, point.Height, point.Radius * s),
                                     Vector3(point.Normal.x * c, point.Normal.y, point.Normal.x * s)});
        }
    }
    for (std::size_t ring = 0; ring + 1 < profile.size(); ++ring)
    {
        const ProfilePoint& below = profile[ring];
        const ProfilePoint& above = profile[ring + 1];
        if (below.Radius == above.Radius && below.Height == above.Height)
        {
            continue;
        }
        for (int segment = 0; segment < Segments; ++segment)
        {
            const auto a = static_cast<std::uint16_t>(int(ring) * stride + segment);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto d = static_cast<std::uint16_t>(a + stride);
            const auto c = static_cast<std::uint16_t>(d + 1);
            // Angles grow from +x towards +z, so a, d, b turns counter-clockwise seen from outside.
            for (const std::uint16_t index : {a, d, b, b, d, c})
            {
                mesh.Indices.push_back(index);
            }
        }
    }
    return mesh;
}
