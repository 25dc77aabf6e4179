#include "engine/render/ProceduralMesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Steps around the axis of turned meshes, by level of detail.
constexpr std::array<int, ProceduralMesh::DetailLevels> Segments = {24, 12, 8};
// The pin and the pear are small on the screen even up close: fewer segments than a round ball needs.
constexpr std::array<int, ProceduralMesh::DetailLevels> SmallSegments = {12, 8, 6};
// Rings from pole to pole of the sphere and the apple.
constexpr std::array<int, ProceduralMesh::DetailLevels> SphereRings = {16, 10, 6};
// Points of a smooth outline between two of its given points.
constexpr std::array<int, ProceduralMesh::DetailLevels> OutlineSteps = {2, 1, 1};

// The bowling pin's outline, bottom to top: (radius, height) in a pin 1 tall with a belly 1 wide, taken from the
// proportions of a regulation pin. A smooth curve runs through these points; the coarsest level keeps only the
// points that make its shape (base, belly, neck, head, tip).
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
constexpr std::array<std::size_t, 8> CoarsePinPoints = {0, 2, 4, 6, 8, 11, 13, 14};

// A pear as tall as a pin and as wide: a round bottom, a waist and a narrow top where the stalk goes.
constexpr std::array<Vector2, 11> PearOutline = {{{0.18f, 0.0f},
                                                  {0.38f, 0.04f},
                                                  {0.48f, 0.14f},
                                                  {0.5f, 0.25f},
                                                  {0.45f, 0.38f},
                                                  {0.33f, 0.52f},
                                                  {0.26f, 0.65f},
                                                  {0.24f, 0.77f},
                                                  {0.2f, 0.88f},
                                                  {0.11f, 0.96f},
                                                  {0.0f, 0.98f}}};

Vector2 CatmullRom(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

int Clamped(int detail)
{
    return std::clamp(detail, 0, ProceduralMesh::DetailLevels - 1);
}
} // namespace

MeshData ProceduralMesh::Build(MeshRenderer::MeshKind kind, int detail)
{
    detail = Clamped(detail);
    switch (kind)
    {
    case MeshRenderer::MeshKind::Box:
        return Box();
    case MeshRenderer::MeshKind::Sphere:
        return Sphere(detail);
    case MeshRenderer::MeshKind::Cylinder:
        return Cylinder(detail);
    case MeshRenderer::MeshKind::Capsule:
        return Capsule(detail);
    case MeshRenderer::MeshKind::Plane:
        return Plane();
    case MeshRenderer::MeshKind::Pin:
        return Pin(detail);
    case MeshRenderer::MeshKind::Cone:
        return Cone(detail);
    case MeshRenderer::MeshKind::Pear:
        return Pear(detail);
    case MeshRenderer::MeshKind::Apple:
        return Apple(detail);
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

MeshData ProceduralMesh::Sphere(int detail)
{
    const int rings = SphereRings[std::size_t(detail)];
    std::vector<ProfilePoint> profile;
    for (int ring = 0; ring <= rings; ++ring)
    {
        const float angle = glm::pi<float>() * (float(ring) / float(rings) - 0.5f);
        const Vector2 direction(std::cos(angle), std::sin(angle));
        profile.push_back({0.5f * direction.x, 0.5f * direction.y, direction});
    }
    return Lathe(profile, Segments[std::size_t(detail)]);
}

MeshData ProceduralMesh::Cylinder(int detail)
{
    const Vector2 down(0, -1);
    const Vector2 out(1, 0);
    const Vector2 up(0, 1);
    return Lathe({{0.0f, -0.5f, down},
                  {0.5f, -0.5f, down},
                  {0.5f, -0.5f, out},
                  {0.5f, 0.5f, out},
                  {0.5f, 0.5f, up},
                  {0.0f, 0.5f, up}},
                 Segments[std::size_t(detail)]);
}

MeshData ProceduralMesh::Capsule(int detail)
{
    // Two half-ellipsoids (radius 0.5, height 0.25) joined by a straight part from -0.25 to 0.25.
    const int capRings = SphereRings[std::size_t(detail)] / 2;
    constexpr float Radius = 0.5f;
    constexpr float CapHeight = 0.25f;
    std::vector<ProfilePoint> profile;
    for (const float side : {-1.0f, 1.0f})
    {
        // The lower end from its pole up to its rim, then the upper end from its rim up to its pole.
        for (int ring = 0; ring <= capRings; ++ring)
        {
            const float angle = 0.5f * glm::pi<float>() * (float(ring) / float(capRings) - (side < 0.0f ? 1.0f : 0.0f));
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            const Vector2 normal = glm::normalize(Vector2(c / Radius, s / CapHeight));
            profile.push_back({Radius * c, side * CapHeight + CapHeight * s, normal});
        }
    }
    return Lathe(profile, Segments[std::size_t(detail)]);
}

MeshData ProceduralMesh::Cone(int detail)
{
    const Vector2 down(0, -1);
    // The slant's outward normal: across the line from (0.5, -0.5) to (0, 0.5).
    const Vector2 slant = glm::normalize(Vector2(1.0f, 0.5f));
    return Lathe({{0.0f, -0.5f, down}, {0.5f, -0.5f, down}, {0.5f, -0.5f, slant}, {0.0f, 0.5f, slant}},
                 SmallSegments[std::size_t(detail)]);
}

MeshData ProceduralMesh::Pin(int detail)
{
    std::vector<Vector2> outline(PinOutline.begin(), PinOutline.end());
    if (detail == DetailLevels - 1)
    {
        outline.clear();
        for (const std::size_t point : CoarsePinPoints)
        {
            outline.push_back(PinOutline[point]);
        }
    }
    return Lathe(SmoothProfile(outline, OutlineSteps[std::size_t(detail)]), SmallSegments[std::size_t(detail)]);
}

MeshData ProceduralMesh::Pear(int detail)
{
    // The outline stops short of the top, where a stalk stands; the mesh still spans the unit box's height.
    std::vector<Vector2> outline(PearOutline.begin(), PearOutline.end());
    for (Vector2& point : outline)
    {
        point.y /= PearOutline.back().y;
    }
    return Lathe(SmoothProfile(outline, OutlineSteps[std::size_t(detail)]), SmallSegments[std::size_t(detail)]);
}

MeshData ProceduralMesh::Apple(int detail)
{
    // A sphere whose radius dips towards both poles: a hollow where the stalk grows and a shallower one below.
    const int rings = SphereRings[std::size_t(detail)];
    std::vector<Vector2> outline;
    for (int ring = 0; ring <= rings; ++ring)
    {
        const float angle = glm::pi<float>() * (float(ring) / float(rings) - 0.5f);
        const float dip = angle > 0.0f ? 0.12f : 0.06f;
        const float radius = 0.5f * (1.0f - dip * std::pow(std::abs(std::sin(angle)), 6.0f));
        outline.push_back(Vector2(radius * std::cos(angle), radius * std::sin(angle)));
    }
    // Pull the poles in to the hollows' floors, then stretch back to the unit box's height.
    const float bottom = outline.front().y;
    const float top = outline.back().y;
    outline.front() = Vector2(0.0f, bottom + 0.04f);
    outline.back() = Vector2(0.0f, top - 0.07f);
    const float low = std::min_element(outline.begin(), outline.end(), [](auto a, auto b) { return a.y < b.y; })->y;
    const float high = std::max_element(outline.begin(), outline.end(), [](auto a, auto b) { return a.y < b.y; })->y;
    for (Vector2& point : outline)
    {
        point.y = (point.y - low) / (high - low);
    }
    return Lathe(SmoothProfile(outline, 1), Segments[std::size_t(detail)]);
}

std::vector<ProceduralMesh::ProfilePoint> ProceduralMesh::SmoothProfile(const std::vector<Vector2>& outline,
                                                                        int stepsPerSpan)
{
    std::vector<Vector2> curve;
    const int last = static_cast<int>(outline.size()) - 1;
    for (int span = 0; span < last; ++span)
    {
        const Vector2& p0 = outline[std::size_t(std::max(span - 1, 0))];
        const Vector2& p1 = outline[std::size_t(span)];
        const Vector2& p2 = outline[std::size_t(span + 1)];
        const Vector2& p3 = outline[std::size_t(std::min(span + 2, last))];
        for (int step = 0; step < stepsPerSpan; ++step)
        {
            curve.push_back(CatmullRom(p0, p1, p2, p3, float(step) / float(stepsPerSpan)));
        }
    }
    curve.push_back(outline.back());

    // The normals lie across the curve's direction (outwards for a curve that climbs); the top's points straight up.
    std::vector<ProfilePoint> profile;
    const Vector2 down(0, -1);
    if (curve.front().x > 0.0f)
    {
        profile.push_back({0.0f, -0.5f, down});
        profile.push_back({curve.front().x, -0.5f, down});
    }
    for (std::size_t i = 0; i < curve.size(); ++i)
    {
        const Vector2 along = curve[std::min(i + 1, curve.size() - 1)] - curve[i > 0 ? i - 1 : 0];
        const bool pole = i + 1 == curve.size() || (i == 0 && curve[i].x == 0.0f);
        const Vector2 normal = pole ? Vector2(0, i == 0 ? -1 : 1) : glm::normalize(Vector2(along.y, -along.x));
        profile.push_back({curve[i].x, curve[i].y - 0.5f, normal});
    }
    return profile;
}

MeshData ProceduralMesh::Lathe(const std::vector<ProfilePoint>& profile, int segments)
{
    MeshData mesh;
    const int stride = segments + 1; // the seam repeats the first column
    for (const ProfilePoint& point : profile)
    {
        for (int segment = 0; segment <= segments; ++segment)
        {
            const float angle = 2.0f * glm::pi<float>() * float(segment) / float(segments);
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
        for (int segment = 0; segment < segments; ++segment)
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
