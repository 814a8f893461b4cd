#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/detail/BoxTriangleContact.h"

namespace {

using PhysicsDetail::BoxTriangleContact;
using PhysicsDetail::BoxTriangleTouch;

constexpr float kReach = 0.02f;
const Vec3 kHalf(0.5f);

// A unit cube at the origin turned by `turn`, against a triangle given in the world.
struct Case {
    std::string name;
    Quat turn;
    Vec3 tri[3];
    int count;  // points expected; 0: apart
    Vec3 normal;
    float separation;          // the deepest point's
    std::vector<Vec3> points;  // each must be among the points found (empty: not checked)
};

Quat Euler(float x, float y, float z) { return Quat(Vec3(x, y, z) * Math::Deg2Rad); }

// Turns the cube so that its corner (-1,-1,-1) points straight down.
Quat CornerDown() { return glm::rotation(glm::normalize(Vec3(-1.0f)), Vec3(0, -1, 0)); }

// A big floor triangle at height y, wound either way.
void Floor(float y, bool up, Vec3 (&tri)[3]) {
    tri[0] = Vec3(-3, y, -3);
    tri[1] = up ? Vec3(0, y, 4) : Vec3(4, y, -3);
    tri[2] = up ? Vec3(4, y, -3) : Vec3(0, y, 4);
}

std::vector<Case> Cases() {
    const float edgeDown = -0.5f * std::sqrt(2.0f);
    const float cornerDown = -0.5f * std::sqrt(3.0f);
    std::vector<Case> cases;
    Case c;
    c = {"face down on a floor, 5 mm in", Quat(1, 0, 0, 0), {}, 4, {0, 1, 0}, -0.005f,
         {{0.5f, -0.495f, 0.5f}, {-0.5f, -0.495f, 0.5f}, {0.5f, -0.495f, -0.5f}, {-0.5f, -0.495f, -0.5f}}};
    Floor(-0.495f, true, c.tri);
    cases.push_back(c);
    c.name = "the same floor wound the other way";
    Floor(-0.495f, false, c.tri);
    cases.push_back(c);
    c = {"hovering 1 cm over a floor: kept, apart", Quat(1, 0, 0, 0), {}, 4, {0, 1, 0}, 0.01f, {}};
    Floor(-0.51f, true, c.tri);
    cases.push_back(c);
    c = {"3 cm over a floor: out of reach", Quat(1, 0, 0, 0), {}, 0, {}, 0, {}};
    Floor(-0.53f, true, c.tri);
    cases.push_back(c);
    c = {"an edge on a floor", Euler(0, 0, 45), {}, 2, {0, 1, 0}, -0.004f,
         {{0, edgeDown + 0.004f, 0.5f}, {0, edgeDown + 0.004f, -0.5f}}};
    Floor(edgeDown + 0.004f, true, c.tri);
    cases.push_back(c);
    c = {"a corner into a floor", CornerDown(), {}, 1, {0, 1, 0}, -0.01f, {{0, cornerDown + 0.01f, 0}}};
    Floor(cornerDown + 0.01f, true, c.tri);
    cases.push_back(c);
    c = {"turned any way on a floor", Euler(20, 30, 10), {}, 1, {0, 1, 0}, -0.003f, {}};
    {
        float lowest = 0;
        for (int k = 0; k < 8; ++k)
            lowest = std::min(lowest, (c.turn * Vec3(k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f)).y);
        Floor(lowest + 0.003f, true, c.tri);
    }
    cases.push_back(c);
    c = {"beside the edge of a floor, 5 cm off", Quat(1, 0, 0, 0),
         {{0.55f, -0.5f, -2}, {0.55f, -0.5f, 2}, {3, -0.5f, 0}}, 0, {}, 0, {}};
    cases.push_back(c);
    c = {"beside a wall, 5 cm off", Quat(1, 0, 0, 0), {{0.55f, -2, -2}, {0.55f, 2, -2}, {0.55f, 0, 3}}, 0, {}, 0, {}};
    cases.push_back(c);
    c = {"beside a wall, 1 cm off", Quat(1, 0, 0, 0), {{0.51f, -2, -2}, {0.51f, 2, -2}, {0.51f, 0, 3}}, 4,
         {-1, 0, 0}, 0.01f, {}};
    cases.push_back(c);
    // A steep triangle whose top edge lies across the bottom face: the box's face holds it.
    c = {"a triangle's edge across the bottom face", Quat(1, 0, 0, 0),
         {{-2, -0.49f, 0}, {2, -0.49f, 0}, {0, -2, 1}}, 2, {0, 1, 0}, -0.01f, {{0.5f, -0.49f, 0}, {-0.5f, -0.49f, 0}}};
    cases.push_back(c);
    c = {"a small triangle's corner into the bottom face", Quat(1, 0, 0, 0),
         {{-0.2f, -0.48f, 0}, {0.3f, -0.7f, 0.2f}, {0.1f, -0.7f, -0.3f}}, 1, {0, 1, 0}, -0.02f,
         {{-0.2f, -0.48f, 0}}};
    cases.push_back(c);
    // A fin standing across under the box's lowest edge: edge on edge.
    c = {"an edge across a fin's edge", Euler(0, 0, 45), {{-1, edgeDown + 0.01f, 0}, {1, edgeDown + 0.01f, 0}, {0, -3, 0}},
         1, {0, 1, 0}, -0.01f, {{0, edgeDown + 0.01f, 0}}};
    cases.push_back(c);
    c = {"a sliver under the bottom face", Quat(1, 0, 0, 0),
         {{-2, -0.495f, 0}, {2, -0.495f, 0}, {0, -0.495f, 1e-4f}}, 3, {0, 1, 0}, -0.005f,
         {{0.5f, -0.495f, 0}, {-0.5f, -0.495f, 0}, {0, -0.495f, 1e-4f}}};
    cases.push_back(c);
    c = {"a sliver with no area at all", Quat(1, 0, 0, 0), {{-2, -0.495f, 0}, {2, -0.495f, 0}, {0, -0.495f, 0}}, 3,
         {0, 1, 0}, -0.005f, {{0.5f, -0.495f, 0}, {-0.5f, -0.495f, 0}, {0, -0.495f, 0}}};
    cases.push_back(c);
    return cases;
}

TEST(BoxTriangleContact, FindsTheNormalDepthAndPointsOfEachKindOfTouch) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Quat back = glm::inverse(c.turn);
        const Vec3 tri[3] = {back * c.tri[0], back * c.tri[1], back * c.tri[2]};
        BoxTriangleContact touch;
        const bool touching = BoxTriangleTouch(kHalf, tri, kReach, touch);
        EXPECT_EQ(touching, c.count > 0);
        ASSERT_EQ(touch.count, c.count);
        if (c.count == 0) continue;

        const Vec3 normal = c.turn * touch.normal;
        EXPECT_NEAR(glm::length(normal - c.normal), 0.0f, 1e-4f) << normal.x << " " << normal.y << " " << normal.z;
        float deepest = touch.separations[0];
        const Vec3 plane = glm::normalize(glm::cross(tri[1] - tri[0], tri[2] - tri[0]));
        for (int i = 0; i < touch.count; ++i) {
            deepest = std::min(deepest, touch.separations[i]);
            EXPECT_LT(touch.separations[i], kReach);
            // On the triangle's plane (a sliver's has no plane: on its line), and the box's
            // point opposite it on the box's surface.
            const Vec3 p = touch.points[i];
            if (std::isfinite(plane.x)) {
                EXPECT_NEAR(glm::dot(p - tri[0], plane), 0.0f, 1e-4f) << "point " << i;
            }
            const Vec3 onBox = p + touch.normal * touch.separations[i];
            const Vec3 inside = glm::abs(onBox) / kHalf;
            EXPECT_NEAR(std::max({inside.x, inside.y, inside.z}), 1.0f, 1e-3f) << "point " << i;
        }
        EXPECT_NEAR(deepest, c.separation, 1e-4f);
        for (const Vec3& expected : c.points) {
            bool found = false;
            for (int i = 0; i < touch.count; ++i) found = found || glm::length(c.turn * touch.points[i] - expected) < 1e-3f;
            EXPECT_TRUE(found) << "no point at " << expected.x << " " << expected.y << " " << expected.z;
        }
    }
}

// A box resting on a floor cut into triangles keeps its four corners however the cut runs under
// it: each triangle gives the corners over it and those where its sides cross the box's face.
TEST(BoxTriangleContact, EachTriangleOfACutFloorGivesTheCornersOverIt) {
    const Vec3 a(-3, -0.497f, -3), b(3, -0.497f, -3), c(3, -0.497f, 3), d(-3, -0.497f, 3);
    const Vec3 halves[2][3] = {{a, d, c}, {a, c, b}};  // split on the diagonal under the box
    int corners = 0;
    for (const auto& tri : halves) {
        BoxTriangleContact touch;
        ASSERT_TRUE(BoxTriangleTouch(kHalf, tri, kReach, touch));
        EXPECT_NEAR(glm::length(touch.normal - Vec3(0, 1, 0)), 0.0f, 1e-5f);
        EXPECT_EQ(touch.count, 3);  // two corners over the diagonal, one on each side
        for (int i = 0; i < touch.count; ++i) {
            EXPECT_NEAR(touch.separations[i], -0.003f, 1e-5f);
            if (std::fabs(std::fabs(touch.points[i].x) - 0.5f) < 1e-5f && std::fabs(std::fabs(touch.points[i].z) - 0.5f) < 1e-5f)
                ++corners;
        }
    }
    EXPECT_EQ(corners, 6);  // the two on the diagonal come from both
}

}  // namespace
