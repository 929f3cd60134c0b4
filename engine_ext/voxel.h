#pragma once
#include <SFML/OpenGL.hpp>
#include <array>
#include <string>
#include <vector>

#include "talmoor/engine/Sprite.h"

// Draws textured, axis-aligned boxes one unit square in plan and of any height, in
// immediate mode. x is the map column, y the top of the box, z the map row (the box
// spans world z from -z to -z + 1). The colour is the blend colour times the base
// lighting.
class Voxel {
   public:
    // One corner of a box face, as it is submitted.
    struct Vertex {
        float x, y, z;
        float nx, ny, nz;
        float s, t;
    };

    Tileset* g_tset;  // owned; the box drawing does not use it
    float br = 0.5f;
    float bb = 0.5f;
    float bg = 0.5f;
    float lbase = 0.8f;
    GLuint dsp_vox = 0;  // reserved for a display list
    std::vector<TexRect> txlist;

    // Needs the image "terrain" (throws when it is not registered) and a GL context.
    Voxel();
    Voxel(const Voxel&) = delete;
    Voxel& operator=(const Voxel&) = delete;
    ~Voxel();

    void SetBlend(float r, float g, float b);
    void SetBaseLighting(float base);

    // One box textured with the registered image of that identifier; an identifier that
    // is not registered is reported and the box drawn with the texture bound before.
    void Draw(float x, float y, float z, const std::string& tex, float height);
    // One box textured with the sprite's current frame; the sprite does not animate.
    void Draw(float x, float y, float z, Sprite* spr, float height);
    // One box textured with the image of that index (image 0 when out of range).
    void Draw(float x, float y, float z, int t, float height);
    // As the sprite form, but every side shows the frame once, stretched over the height.
    void DrawStretched(float x, float y, float z, Sprite* spr, float height);

    // A cube of edge 1/16 in the colour (r, g, b), untextured; left from an older design.
    void TrueDraw(float x, float y, float z, float r, float g, float b);
    void BuildLists();

    // The 24 corners of a box, face by face (top, bottom, x + 1, x, z + 1, z side), with
    // their normals and texture coordinates: top and bottom show `tex` once, the sides
    // run from its top edge down to the coordinate `height` (or, stretched, show it once).
    static std::array<Vertex, 24> Box(float x, float y, float z, float height, const TexRect& tex,
                                      bool stretched = false);

   private:
    void Submit(float x, float y, float z, float height, const TexRect& tex,
                bool stretched = false);
};
