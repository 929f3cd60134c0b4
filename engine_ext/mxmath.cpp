/*
 * Defines the unit axis vectors and the length and normalisation that need a square root; a zero
 * vector normalises to zero.
 */
#include "engine_ext/mxmath.h"

#include <cmath>

const MXVector MXVector::i(1, 0, 0);
const MXVector MXVector::j(0, 1, 0);
const MXVector MXVector::k(0, 0, 1);

float MXVector::GetLength() const {
    const float sq = x * x + y * y + z * z;
    return static_cast<float>(std::sqrt(static_cast<double>(sq)));
}

MXVector MXVector::GetNormal() const {
    const float l = GetLength();
    if (l == 0.0f) return {};
    return {x / l, y / l, z / l};
}
