#pragma once
#include "engine_ext/mxmath.h"

class Sprite;

// Steps the sprite and draws its current frame on a 1 by 1 square centred on the world
// point `centre`, turned toward the camera with the right and up rows of the current
// modelview matrix. Leaves lighting off and depth test, colour material and blending on.
void DrawFacingSquare(Sprite& sprite, const MXVector& centre);
