#pragma once
// The visible cells drawn the plain way, as the picture to hold the chunk renderer's
// against: every box of every visible cell whole and on its own through Voxel::Draw, in
// its cell's light, in the order of the cells and their boxes. With `seeThroughLast` the
// boxes whose image is not opaque everywhere come after all the others, in that order.
#include <SFML/OpenGL.hpp>
#include <vector>

#include "engine_ext/voxel.h"
#include "game/player.h"
#include "game/render.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/MXLMap.h"

inline void DrawBoxByBox(Voxel& v, const MXLMap& m, const tPlayer& player, bool seeThroughLast) {
    spr_portal_warp->Step();
    spr_portal_world->Step();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    std::vector<ChunkBox> boxes, later;
    for (int index : VisibleCells(m, player)) AppendCellBoxes(m, index, boxes);
    auto draw = [&v](const ChunkBox& b) {
        v.SetBlend(b.r, b.g, b.b);
        v.Draw(static_cast<float>(b.col), b.top, static_cast<float>(b.row), b.tex, b.height);
    };
    for (const ChunkBox& b : boxes) {
        const Image* image = Voxel::Find(b.tex);
        if (seeThroughLast && !(image && image->IsOpaque()))
            later.push_back(b);
        else
            draw(b);
    }
    for (const ChunkBox& b : later) draw(b);
}
