#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/gfx/d3dx9.h"

namespace platform {
namespace {

constexpr float kEps = 1e-4f;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

D3DXVECTOR3 Apply(const D3DXMATRIX& m, float x, float y, float z = 0) {
    D3DXVECTOR3 in{x, y, z}, out;
    D3DXVec3TransformCoord(&out, &in, &m);
    return out;
}

void ExpectPoint(const D3DXVECTOR3& p, float x, float y, float z = 0) {
    EXPECT_NEAR(p.x, x, kEps);
    EXPECT_NEAR(p.y, y, kEps);
    EXPECT_NEAR(p.z, z, kEps);
}

void ExpectIdentity(const D3DXMATRIX& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(m.m[i][j], i == j ? 1.0f : 0.0f, kEps) << i << j;
}

TEST(Transformation2D, AllNullIsIdentity) {
    D3DXMATRIX m;
    ExpectIdentity(*D3DXMatrixTransformation2D(&m, nullptr, 0, nullptr, nullptr, 0, nullptr));
}

TEST(Transformation2D, TranslationOnlyMovesPoints) {
    const D3DXVECTOR2 t{10, 20};
    D3DXMATRIX m;
    D3DXMatrixTransformation2D(&m, nullptr, 0, nullptr, nullptr, 0, &t);
    ExpectPoint(Apply(m, 3, 4), 13, 24);
}

TEST(Transformation2D, QuarterTurnAboutCentreIsClockwiseOnScreen) {
    const D3DXVECTOR2 centre{5, 5};
    D3DXMATRIX m;
    D3DXMatrixTransformation2D(&m, nullptr, 0, nullptr, &centre, kQuarterTurn, nullptr);
    ExpectPoint(Apply(m, 10, 5), 5, 10);  // right of the centre goes below it (y grows down)
    ExpectPoint(Apply(m, 5, 5), 5, 5);
    ExpectPoint(Apply(m, 5, 0), 10, 5);
}

TEST(Transformation2D, ScalingTurnedByScalingRotationAboutScalingCentre) {
    const D3DXVECTOR2 centre{1, 1}, scaling{2, 1};
    D3DXMATRIX m;
    // A quarter-turned scaling frame stretches along y instead of x.
    D3DXMatrixTransformation2D(&m, &centre, kQuarterTurn, &scaling, nullptr, 0, nullptr);
    ExpectPoint(Apply(m, 1, 4), 1, 7);
    ExpectPoint(Apply(m, 4, 1), 4, 1);
}

TEST(Transformation2D, SpritePlacementTurnsAboutTheTranslatedOrigin) {
    // As the sprite pass builds it: scaling rotation and rotation equal, then a translation.
    const D3DXVECTOR2 scaling{1, 1}, position{100, 50};
    D3DXMATRIX m;
    D3DXMatrixTransformation2D(&m, nullptr, kQuarterTurn, &scaling, nullptr, kQuarterTurn,
                               &position);
    ExpectPoint(Apply(m, 0, 0), 100, 50);
    ExpectPoint(Apply(m, 10, 0), 100, 60);
}

// Sprites are placed from this matrix, so it must give exactly the floats of the chain of 4 x 4
// products it stands for: a rounding of its own would move sprite pixels.
TEST(Transformation2D, GivesExactlyTheFloatsOfTheProductChain) {
    struct Case {
        D3DXVECTOR2 scalingCentre;
        float scalingRotation;
        D3DXVECTOR2 scaling, rotationCentre;
        float rotation;
        D3DXVECTOR2 translation;
    };
    const Case cases[] = {
        {{0, 0}, 0.7310f, {1, 1}, {0, 0}, 0.7310f, {312.5f, 97.25f}},     // a sprite
        {{0, 0}, -2.9f, {1, 1}, {0, 0}, -2.9f, {15.5f, 580.0f}},           // turned back
        {{3, -4}, 0.25f, {2.5f, 0.5f}, {-7, 11}, 1.9f, {-20.75f, 6.125f}},  // every part
        {{0, 0}, 0.0f, {1, 1}, {0, 0}, 0.0f, {0, 0}},                      // identity
    };
    const auto translation = [](float x, float y) {
        D3DXMATRIX m;
        return *D3DXMatrixTranslation(&m, x, y, 0);
    };
    const auto turn = [](float angle) {
        D3DXMATRIX m;
        return *D3DXMatrixRotationZ(&m, angle);
    };
    const auto then = [](const D3DXMATRIX& a, const D3DXMATRIX& b) {
        D3DXMATRIX m;
        return *D3DXMatrixMultiply(&m, &a, &b);
    };
    for (const Case& c : cases) {
        D3DXMATRIX scale;
        D3DXMatrixScaling(&scale, c.scaling.x, c.scaling.y, 1);
        D3DXMATRIX chain = translation(-c.scalingCentre.x, -c.scalingCentre.y);
        chain = then(chain, turn(-c.scalingRotation));
        chain = then(chain, scale);
        chain = then(chain, turn(c.scalingRotation));
        chain = then(chain, translation(c.scalingCentre.x - c.rotationCentre.x,
                                        c.scalingCentre.y - c.rotationCentre.y));
        chain = then(chain, turn(c.rotation));
        chain = then(chain, translation(c.rotationCentre.x + c.translation.x,
                                        c.rotationCentre.y + c.translation.y));
        D3DXMATRIX m;
        D3DXMatrixTransformation2D(&m, &c.scalingCentre, c.scalingRotation, &c.scaling,
                                   &c.rotationCentre, c.rotation, &c.translation);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(m.m[i][j], chain.m[i][j]) << "rotation " << c.rotation << " at " << i << j;
    }
}

TEST(MatrixInverse, UndoesTheMatrixAndRefusesSingular) {
    D3DXMATRIX r, t, m, inverse, product;
    D3DXMatrixRotationYawPitchRoll(&r, 0.3f, -0.7f, 1.1f);
    D3DXMatrixTranslation(&t, 4, -2, 9);
    D3DXMatrixMultiply(&m, &r, &t);
    m._14 = 0.25f;  // not affine, so every cofactor counts
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inverse, &det, &m), nullptr);
    EXPECT_NE(det, 0.0f);
    ExpectIdentity(*D3DXMatrixMultiply(&product, &m, &inverse));

    D3DXMATRIX singular;
    D3DXMatrixScaling(&singular, 1, 0, 1);
    EXPECT_EQ(D3DXMatrixInverse(&inverse, &det, &singular), nullptr);
    EXPECT_EQ(det, 0.0f);
}

TEST(MatrixRotation, YawPitchRollIsRollThenPitchThenYaw) {
    D3DXMATRIX ypr;
    // Roll -1 about z, then pitch 0.25 about x, then yaw 0.5 about y, for row vectors.
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.5f, 0.25f, -1.0f);
    const float expected[4][4] = {
        {0.3743515f, -0.8153117f, -0.4417327f, 0},
        {0.8025465f, 0.5235056f, -0.2861136f, 0},
        {0.4645214f, -0.2474040f, 0.8503006f, 0},
        {0, 0, 0, 1},
    };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(ypr.m[i][j], expected[i][j], kEps) << i << j;
    // Three quarter turns: +x rolls to +y, pitches to +z and yaws back to +x; +y rolls to -x,
    // which the pitch leaves and the yaw turns to +z. The reverse order would send +x to -x.
    D3DXMatrixRotationYawPitchRoll(&ypr, kQuarterTurn, kQuarterTurn, kQuarterTurn);
    ExpectPoint(Apply(ypr, 1, 0, 0), 1, 0, 0);
    ExpectPoint(Apply(ypr, 0, 1, 0), 0, 0, 1);
    // Left-handed: a quarter yaw turns +z towards +x.
    D3DXMatrixRotationYawPitchRoll(&ypr, kQuarterTurn, 0, 0);
    ExpectPoint(Apply(ypr, 0, 0, 1), 1, 0, 0);
}

TEST(MatrixLookAt, EyeToOriginAndTargetOntoTheViewAxis) {
    const D3DXVECTOR3 eye{1, 2, 3}, at{1, 2, 10}, up{0, 1, 0};
    D3DXMATRIX lh, rh;
    D3DXMatrixLookAtLH(&lh, &eye, &at, &up);
    D3DXMatrixLookAtRH(&rh, &eye, &at, &up);
    ExpectPoint(Apply(lh, 1, 2, 3), 0, 0, 0);
    ExpectPoint(Apply(lh, 1, 2, 10), 0, 0, 7);
    ExpectPoint(Apply(lh, 1, 5, 3), 0, 3, 0);
    ExpectPoint(Apply(rh, 1, 2, 3), 0, 0, 0);
    ExpectPoint(Apply(rh, 1, 2, 10), 0, 0, -7);
}

TEST(MatrixPerspective, NearAndFarPlanesMapToZeroAndOne) {
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovLH(&p, kQuarterTurn, 2.0f, 1.0f, 100.0f);
    EXPECT_NEAR(Apply(p, 0, 0, 1).z, 0.0f, kEps);
    EXPECT_NEAR(Apply(p, 0, 0, 100).z, 1.0f, kEps);
    // A 90-degree field of view puts y = z on the top edge; the aspect halves x.
    ExpectPoint(Apply(p, 4, 2, 2), 1.0f, 1.0f, Apply(p, 0, 0, 2).z);
}

TEST(VectorTransforms, HomogeneousAndDirectional) {
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    const D3DXVECTOR3 point{1, 1, 1};
    D3DXVECTOR4 h;
    D3DXVec3Transform(&h, &point, &t);
    EXPECT_FLOAT_EQ(h.x, 2);
    EXPECT_FLOAT_EQ(h.z, 4);
    EXPECT_FLOAT_EQ(h.w, 1);
    const D3DXVECTOR4 direction{1, 1, 1, 0};  // w 0: translation does not apply
    D3DXVec4Transform(&h, &direction, &t);
    EXPECT_FLOAT_EQ(h.x, 1);
    EXPECT_FLOAT_EQ(h.w, 0);
}

TEST(Planes, NormalisedAndEvaluated) {
    const D3DXPLANE plane{0, 3, 4, 10};
    D3DXPLANE unit;
    D3DXPlaneNormalize(&unit, &plane);
    EXPECT_FLOAT_EQ(unit.b, 0.6f);
    EXPECT_FLOAT_EQ(unit.d, 2.0f);
    const D3DXVECTOR3 v{0, 0, -0.5f};
    EXPECT_FLOAT_EQ(D3DXPlaneDotCoord(&unit, &v), 1.6f);
}

}  // namespace
}  // namespace platform
