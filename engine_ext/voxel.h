#pragma once
#include <SFML/OpenGL.hpp>
#include <array>
#include <string>
#include <vector>

#include "talmoor/engine/Sprite.h"

class Image;

// The image a box is drawn with, as the three Draw forms take it: the current frame of
// `sprite` when set, else the registered image `name` when set, else the image with index
// `index`.
struct BoxTexture {
    int index = 0;
    const char* name = nullptr;
    Sprite* sprite = nullptr;
};

// Draws textured, axis-aligned boxes one unit square in plan and of any height, in
// immediate mode. x is the map column, y the top of the box, z the map row (the box
// spans world z from -z to -z + 1). The colour is the blend colour times the base
// lighting. Everything drawn as boxes goes through here: whole boxes one by one (Draw),
// or chosen faces and parts of faces in batches (Batch).
class Voxel {
   public:
    // One corner of a box face, as it is submitted.
    struct Vertex {
        float x, y, z;
        float nx, ny, nz;
        float s, t;
    };
    // The faces of a box, in the order a box is drawn.
    enum Face { kTop, kBottom, kSideX1, kSideX, kSideZ1, kSideZ, kFaces };
    // One face or part of a face: its four corners in drawing order.
    using Quad = std::array<Vertex, 4>;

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
    // One box in whichever of the forms above the texture names.
    void Draw(float x, float y, float z, const BoxTexture& tex, float height,
              bool stretched = false);

    // One box as Draw draws it, seen from `eye`. When its image is opaque, the faces turned
    // away from the eye are left out (unless the eye is within the box) and blending and
    // the alpha test are off while it is drawn: no pixel changes but where a face turned
    // away owned a pixel on the box's outline, and the rasteriser can drop hidden fragments
    // before texturing them.
    void DrawSeen(float x, float y, float z, const BoxTexture& tex, float height,
                  bool stretched, const float eye[3]);

    // A cube of edge 1/16 in the colour (r, g, b), untextured; left from an older design.
    void TrueDraw(float x, float y, float z, float r, float g, float b);
    void BuildLists();

    // The image Draw binds for a texture, or nullptr where it binds none and the box takes
    // the texture bound before: an identifier that is not registered (reported by the
    // registry as it is looked up) or a sprite without an image.
    static Image* Lookup(const BoxTexture& tex);
    // The same image found without reporting an identifier that is not registered.
    static Image* Find(const BoxTexture& tex);
    // The part of the image a texture shows: the sprite's current frame, else all of it.
    static TexRect Frame(const BoxTexture& tex);

    // The 24 corners of a box, face by face in Face order, with their normals and texture
    // coordinates: top and bottom show `tex` once, the sides run from its top edge down to
    // the coordinate `height` (or, stretched, show it once).
    static std::array<Vertex, 24> Box(float x, float y, float z, float height, const TexRect& tex,
                                      bool stretched = false);
    // How far `eye` lies outside the plane of that box's face `face`; negative on its
    // inner side.
    static float Outward(float x, float y, float z, float height, Face face, const float eye[3]);
    // One face of that box. A side is cut to the heights `from` to `to` (from below to
    // above), keeping the texture where the whole side has it; top and bottom ignore them.
    static Quad BoxFace(float x, float y, float z, float height, const TexRect& tex, Face face,
                        float from, float to, bool stretched = false);

    // Faces drawn with few state changes: an image is bound, and the colour (a light
    // colour times the base lighting) set, only where they change from one face to the
    // next, and each run of faces on one image in one colour is one batch of quads. Every
    // run leaves its image repeating. Drawing ends when the batch is destroyed.
    class Batch {
       public:
        explicit Batch(const Voxel& v) : v_(v) {}
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch();

        // `image` nullptr draws with the texture bound before.
        void Add(Image* image, float r, float g, float b, const Quad& quad);

       private:
        const Voxel& v_;
        Image* bound_ = nullptr;
        bool open_ = false;
        float r_ = 0, g_ = 0, b_ = 0;
    };
};
