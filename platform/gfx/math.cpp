// The D3DX matrix and vector helpers: row vectors, v' = v * M, left-handed by default.

#include <cmath>

#include "platform/gfx/d3dx9.h"

namespace platform {

namespace {

// Builds and applies 4 x 4 matrices for row vectors, along with the vector and plane arithmetic
// around them. The simple builders start from D3DXMatrixIdentity or a zeroed matrix, set the cells
// that differ and return `out`. Points end up in D3DXVec4Transform: D3DXVec3Transform adds w = 1
// and passes the vector on, and D3DXVec3TransformCoord then divides by the resulting w. Where an
// input and the output share a type, the result is worked out in full before `out` is written, so
// a caller may pass the same object for both.
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The order of the arguments sets the sign: the x axis crossed with the y axis gives +z, and
// swapped they give -z. LookAlong relies on this for the direction of its axes.
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

D3DXVECTOR3 Minus(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

D3DXVECTOR3 Normal(const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// A view from the eye along `forward` (already pointing the way the view's z axis does).
D3DXMATRIX* LookAlong(D3DXMATRIX* out, const D3DXVECTOR3& eye, const D3DXVECTOR3& zaxis,
                      const D3DXVECTOR3& up) {
    // `up` need not be perpendicular to zaxis or of unit length, since only the plane the two span
    // matters. It must not be parallel to zaxis: the product is then zero, and xaxis and yaxis
    // both vanish.
    const D3DXVECTOR3 xaxis = Normal(Cross(up, zaxis));
    // Two perpendicular unit vectors have a cross product of length 1, so this one needs no
    // Normal.
    const D3DXVECTOR3 yaxis = Cross(zaxis, xaxis);
    D3DXMatrixIdentity(out);
    // The axes fill the columns, so v * M gives the dot product of v with each axis, which is the
    // point's coordinate along it.
    out->_11 = xaxis.x, out->_12 = yaxis.x, out->_13 = zaxis.x;
    out->_21 = xaxis.y, out->_22 = yaxis.y, out->_23 = zaxis.y;
    out->_31 = xaxis.z, out->_32 = yaxis.z, out->_33 = zaxis.z;
    // Moves the eye to the origin, measured along the new axes. With the eye at (0, 0, -5) looking
    // along +z, _43 is 5, so the world's origin lands at view z = 5.
    out->_41 = -Dot(xaxis, eye), out->_42 = -Dot(yaxis, eye), out->_43 = -Dot(zaxis, eye);
    return out;
}

// Turns axis `from` towards axis `to` by `angle`, leaving the third axis alone.
D3DXMATRIX* PlaneRotation(D3DXMATRIX* out, int from, int to, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    // Row `from` is where that axis ends up. At a quarter turn c = 0 and s = 1, so `from` lands on
    // `to` and `to` lands on minus `from`; swapping the two indices reverses the turn.
    out->m[from][from] = c, out->m[from][to] = s;
    out->m[to][from] = -s, out->m[to][to] = c;
    return out;
}

D3DXMATRIX Product(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, &a, &b);
    return out;
}

// A map of the plane in the matrices' row-vector layout: (x, y) -> (x a + y c + e, x b + y d + f).
// Products sum the same non-zero terms in the same order as a 4 x 4 product of the matching
// matrices, so they give the same floats at a fraction of the work.
struct Affine2D {
    // The defaults are the identity map.
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static Affine2D Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine2D Scaling(float x, float y) { return {x, 0, 0, y, 0, 0}; }
    static Affine2D Rotation(float angle) {
        const float cosine = std::cos(angle), sine = std::sin(angle);
        return {cosine, sine, -sine, cosine, 0, 0};
    }
    // This map, then `n`.
    Affine2D Then(const Affine2D& n) const {
        // The offset e, f goes through n's linear part before n's own offset is added, so order
        // matters: Scaling(2, 2).Then(Translation(3, 0)) takes x = 1 to 5, while the reverse order
        // takes it to 8.
        return {a * n.a + b * n.c,       a * n.b + b * n.d,       c * n.a + d * n.c,
                c * n.b + d * n.d,       e * n.a + f * n.c + n.e, e * n.b + f * n.d + n.f};
    }
};

}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    *out = D3DXMATRIX{};
    out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] +
                        a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    // Cofactors by 2 x 2 sub-determinants of the top and bottom row pairs.
    const auto& a = m->m;
    // s0 to s5 take the column pairs 01, 02, 03, 12, 13, 23 of the top two rows, and c0 to c5 the
    // same pairs of the bottom two. The determinant multiplies complementary pairs, such as s0
    // (columns 0, 1) with c5 (columns 2, 3).
    const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Written before the singularity test, so the caller gets the determinant even when there is
    // no inverse.
    if (determinant) *determinant = static_cast<float>(det);
    // A singular matrix, or one whose determinant overflowed or is NaN, returns null and leaves
    // `out` as it was.
    if (det == 0.0 || !std::isfinite(det)) return nullptr;
    const double k = 1.0 / det;
    // The transposed cofactors: cell [i][j] belongs to a[j][i]. That is why the first two columns
    // use the bottom pairs c and the last two the top pairs s. Scaling by 1 / det below turns them
    // into the inverse.
    const double r[4][4] = {
        {(a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3),
         (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3),
         (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3),
         (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3)},
        {(-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1),
         (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1),
         (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1),
         (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1)},
        {(a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0),
         (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0),
         (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0),
         (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0)},
        {(-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0),
         (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0),
         (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0),
         (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0)},
    };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out->m[i][j] = static_cast<float>(r[i][j] * k);
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    D3DXMatrixIdentity(out);
    out->_41 = x, out->_42 = y, out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z) {
    D3DXMatrixIdentity(out);
    out->_11 = x, out->_22 = y, out->_33 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
    return PlaneRotation(out, 1, 2, angle);
}
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
    // Z turns towards x here, not x towards z, which keeps the cycle x, y, z that the other two
    // rotations follow.
    return PlaneRotation(out, 2, 0, angle);
}
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
    return PlaneRotation(out, 0, 1, angle);
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
    // With row vectors the leftmost factor acts first: roll about z, then pitch about x, then yaw
    // about y. Another order gives a different orientation.
    D3DXMATRIX z, x, y;
    D3DXMatrixRotationZ(&z, roll);
    D3DXMatrixRotationX(&x, pitch);
    D3DXMatrixRotationY(&y, yaw);
    *out = Product(Product(z, x), y);
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    // The view's z axis points from the eye to the target, so things in front have positive z. If
    // `eye` equals `at`, the direction is zero and so are all three axes.
    return LookAlong(out, *eye, Normal(Minus(*at, *eye)), *up);
}

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    // Here z points from the target back to the eye, so things in front have negative z.
    return LookAlong(out, *eye, Normal(Minus(*eye, *at)), *up);
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn,
                                       float zf) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    *out = D3DXMATRIX{};
    out->_11 = yScale / aspect;
    out->_22 = yScale;
    // Together with _43 this maps depth zn to 0 and zf to 1 after the divide by w. For zn = 1 and
    // zf = 101, _33 is 1.01 and _43 is -1.01: z = 1 gives 0, and z = 101 gives 101 / 101 = 1. The
    // two planes must differ.
    out->_33 = zf / (zf - zn);
    // Copies view z into w, so the later divide by w shrinks distant points.
    out->_34 = 1.0f;
    out->_43 = -zn * zf / (zf - zn);
    return out;
}

D3DXMATRIX* D3DXMatrixTransformation2D(D3DXMATRIX* out, const D3DXVECTOR2* scalingCentre,
                                       float scalingRotation, const D3DXVECTOR2* scaling,
                                       const D3DXVECTOR2* rotationCentre, float rotation,
                                       const D3DXVECTOR2* translation) {
    // A null pointer means that part has no effect: centres and translation become zero, scaling
    // becomes 1.
    const D3DXVECTOR2 sc = scalingCentre ? *scalingCentre : D3DXVECTOR2{};
    const D3DXVECTOR2 s = scaling ? *scaling : D3DXVECTOR2{1.0f, 1.0f};
    const D3DXVECTOR2 rc = rotationCentre ? *rotationCentre : D3DXVECTOR2{};
    const D3DXVECTOR2 t = translation ? *translation : D3DXVECTOR2{};
    const Affine2D turn = Affine2D::Rotation(rotation);
    // Sprites turn their scaling axes with the sprite: one sine and cosine serve both.
    const Affine2D scalingTurn =
        scalingRotation == rotation ? turn : Affine2D::Rotation(scalingRotation);
    const Affine2D scalingTurnBack = Affine2D::Rotation(-scalingRotation);
    // Scale along axes turned by the scaling rotation, about the scaling centre; then turn
    // about the rotation centre; then move.
    Affine2D m = Affine2D::Translation(-sc.x, -sc.y);
    // Turning back first lines the scaling axes up with x and y, where Scaling can act; the
    // matching turn after it restores them.
    m = m.Then(scalingTurnBack);
    m = m.Then(Affine2D::Scaling(s.x, s.y));
    m = m.Then(scalingTurn);
    // Leaves the scaling centre and enters the rotation centre in one move. With only a scaling of
    // 2 about (10, 0), x = 12 becomes 2, then 4, then 14.
    m = m.Then(Affine2D::Translation(sc.x - rc.x, sc.y - rc.y));
    m = m.Then(turn);
    m = m.Then(Affine2D::Translation(rc.x + t.x, rc.y + t.y));
    // The z row and column stay those of the identity, so z passes through unchanged.
    D3DXMatrixIdentity(out);
    out->_11 = m.a, out->_12 = m.b, out->_21 = m.c, out->_22 = m.d, out->_41 = m.e, out->_42 = m.f;
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A zero vector stays zero instead of being
    // divided by zero.
    const float length = std::sqrt(Dot(*v, *v));
    *out = length > 0.0f ? D3DXVECTOR3{v->x / length, v->y / length, v->z / length} : D3DXVECTOR3{};
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 h;
    D3DXVec3Transform(&h, v, m);
    // A w of zero cannot be divided by, so such a point keeps its undivided x, y and z.
    const float w = h.w != 0.0f ? h.w : 1.0f;
    *out = D3DXVECTOR3{h.x / w, h.y / w, h.z / w};
    return out;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    // With w = 1 the matrix's fourth row is added in, so translation applies; for a pure direction
    // use D3DXVec4Transform with w = 0.
    const D3DXVECTOR4 point{v->x, v->y, v->z, 1.0f};
    return D3DXVec4Transform(out, &point, m);
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
    const float in[4] = {v->x, v->y, v->z, v->w};
    float r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = in[0] * m->m[0][j] + in[1] * m->m[1][j] + in[2] * m->m[2][j] + in[3] * m->m[3][j];
    *out = D3DXVECTOR4{r[0], r[1], r[2], r[3]};
    return out;
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
    // Only the normal sets the length, but d is divided by it too, which keeps the plane in place:
    // (0, 2, 0, -6) becomes (0, 1, 0, -3), still y = 3.
    const float length = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    *out = length > 0.0f ? D3DXPLANE{p->a / length, p->b / length, p->c / length, p->d / length}
                         : D3DXPLANE{};
    return out;
}

// The result is a signed distance only if the plane is normalized; otherwise it is scaled by the
// normal's length, though its sign still tells the side.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

}  // namespace platform
