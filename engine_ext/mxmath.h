#pragma once
#include <array>

// A 3-vector of floats for positions, directions and quad corners.
class MXVector {
public:
    float x = 0, y = 0, z = 0;

    static const MXVector i, j, k;

    MXVector() = default;
    MXVector(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    MXVector operator+(const MXVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
    MXVector operator-(const MXVector& v) const { return {x - v.x, y - v.y, z - v.z}; }
    MXVector& operator+=(const MXVector& v) { x += v.x; y += v.y; z += v.z; return *this; }
    MXVector& operator-=(const MXVector& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    MXVector operator*(float s) const { return {x * s, y * s, z * s}; }
    MXVector& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Dot product.
    float operator*(const MXVector& v) const { return x * v.x + y * v.y + z * v.z; }
    // Dot product too; the vector itself is left unchanged.
    float operator*=(const MXVector& v) const { return *this * v; }
    // Cross product.
    MXVector operator&(const MXVector& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    MXVector Inverse() const { return {-x, -y, -z}; }
    float GetLength() const;
    float GetSQLength() const { return x * x + y * y + z * z; }
    MXVector GetNormal() const;
    void Normalize() { *this = GetNormal(); }
    // The components as (x, y, z, 0) in doubles, for glVertex3dv(vec.v().data()).
    std::array<double, 4> v() const { return {x, y, z, 0.0}; }
};
