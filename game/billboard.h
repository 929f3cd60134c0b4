#pragma once
#include <cstdint>

#include "engine_ext/mxmath.h"

class Sprite;

// Steps the sprite and draws its current frame on a 1 by 1 square centred on the world
// point `centre`, turned toward the camera with the right and up rows of the current
// modelview matrix. Leaves lighting off and depth test, colour material and blending on.
void DrawFacingSquare(Sprite& sprite, const MXVector& centre);

// A still, camera-facing picture of a grunt standing at `pos`. Levels place none; it is
// kept for level tools and scenery.
class Billboard {
public:
    MXVector pos;
    float rotation = 0;
    Sprite* spr;
    int32_t frame = 0;

    explicit Billboard(const MXVector& position);
    ~Billboard();
    Billboard(const Billboard&) = delete;
    Billboard& operator=(const Billboard&) = delete;
};
