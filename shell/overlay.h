#pragma once

// One untextured quad over the whole 640 by 480 HUD space in the given colour, blended with
// the function that sprite drawing leaves set; the depth test is on again afterwards.
void DrawOverlay(float r, float g, float b, float a);
