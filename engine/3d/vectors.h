/*
 * Each helper works on its arguments by reference, leaves them unchanged and returns a new value,
 * so calls can be nested freely.
 */
#pragma once
// Small vector arithmetic the 3D steps share.

#include "platform/gfx/d3dx9.h"

inline platform::D3DXVECTOR3 Add(const platform::D3DXVECTOR3& a, const platform::D3DXVECTOR3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline platform::D3DXVECTOR3 Subtract(const platform::D3DXVECTOR3& a,
                                      const platform::D3DXVECTOR3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline platform::D3DXVECTOR3 Scale(const platform::D3DXVECTOR3& v, float factor) {
    return {v.x * factor, v.y * factor, v.z * factor};
}

// The translation row of a world matrix.
inline platform::D3DXVECTOR3 Position(const platform::D3DXMATRIX& m) {
    return {m._41, m._42, m._43};
}

// Direct3D multiplies row vectors from the left, so the result applies a first and then b;
// swapping the arguments gives a different transform.
inline platform::D3DXMATRIX Product(const platform::D3DXMATRIX& a, const platform::D3DXMATRIX& b) {
    platform::D3DXMATRIX m;
    platform::D3DXMatrixMultiply(&m, &a, &b);
    return m;
}
