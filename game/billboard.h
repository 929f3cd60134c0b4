#pragma once
#include <cstdint>

#include "engine_ext/mxmath.h"
#include "game/cell_sight.h"
#include "talmoor/engine/Sprite.h"

// Steps the sprite and draws its current frame on a 1 by 1 square centred on the world
// point `centre`, turned toward the camera with the right and up rows of the current
// modelview matrix, unless `sight` (of the cells drawn in that camera) hides it. Leaves
// lighting off and depth test, colour material and blending on.
void DrawFacingSquare(Sprite& sprite, const MXVector& centre, const CellSight& sight);

// The part (left to right, bottom to top, in fractions) of the texture rectangle `t` on the
// quad that spans `centre` plus `size` times from -1 to 1 along `right` and along `up`,
// with the texture's bottom at the bottom; nothing where `sight` hides the whole quad.
void DrawQuadPart(const TexRect& t, const Sprite::FramePart& part, const MXVector& centre,
                  const MXVector& right, const MXVector& up, float size, const CellSight& sight);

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
