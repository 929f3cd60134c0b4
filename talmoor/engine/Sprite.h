#pragma once
#include <cstdint>
#include <string>

#include "talmoor/Object.h"
#include "talmoor/engine/Rect.h"

class Image;

// A texture rectangle in texture coordinates (0 to 1 across the image).
struct TexRect {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A strip-animated picture over one registry image cut into equal frames side by side.
class Sprite : public Object {
public:
    float alpha = 1;
    static Rect ClipPlane;
    bool flip_x = false;
    bool flip_y = false;
    int32_t w = 0;
    int32_t h = 0;
    int32_t current_image = 0;
    int32_t number_images = 0;
    int32_t ox = 0, oy = 0;
    float framecounter = 0;
    float framespeed = 1;
    Rect BBox;
    bool p_set = false;
    Image* image = nullptr;
    bool loop = true;

    Sprite();
    Sprite(const std::string& assetName, int32_t sub_images);
    Sprite(const Sprite& other);
    Sprite& operator=(const Sprite&) = delete;
    ~Sprite() = default;

    // Draws the current frame as a 2D quad in the current projection's units, then animates.
    void Draw(int32_t x, int32_t y);
    void Step();
    TexRect Pick() const;
    void Bind();
    // The smallest part of the current frame that holds all its pixels that are not wholly
    // transparent, in fractions of the frame: from the left edge across, and from the
    // bottom edge up. The whole frame when it holds none, or has no picture.
    struct FramePart {
        float left = 0, right = 1, bottom = 0, top = 1;
    };
    FramePart VisibleFramePart() const;

    Sprite& SetFrame(int32_t frame) { current_image = frame; return *this; }
    Sprite& SetSpeed(float speed) { framespeed = speed; return *this; }
    void SetLoop(bool l) { loop = l; }
    bool IsLastFrame() const { return current_image >= number_images - 1; }
    int32_t GetWidth() const { return w; }
    int32_t GetHeight() const { return h; }
    void SetOrigin(int32_t x, int32_t y) { ox = x; oy = y; }
    int32_t GetOffsetX() const { return ox; }
    int32_t GetOffsetY() const { return oy; }
    void SetBBox(int32_t x, int32_t y, int32_t bw, int32_t bh) { BBox = Rect(x, y, bw, bh); }
    void SetBPos(int32_t x, int32_t y) { BBox.x = x; BBox.y = y; }
    Rect& GetBBox() { return BBox; }
    int32_t CurrentIndex() const { return current_image; }
    int32_t Images() const { return number_images; }
};

// A registry image cut into square tiles, numbered row by row from the top left.
class Tileset : public Object {
public:
    static Rect ClipPlane;
    int32_t width = 0;
    int32_t height = 0;
    Image* tiledata = nullptr;

    explicit Tileset(const std::string& assetName);
    ~Tileset() = default;

    void Setup(int32_t tw, int32_t th) { width = tw; height = th; }
    int32_t GetWidth() const { return width; }
    int32_t GetTileWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    int32_t GetTileHeight() const { return height; }

    // Binds the sheet; returns tile t's rectangle, or an empty one when building.
    TexRect BindTile(int32_t t, bool building);
    void Draw(int32_t t, int32_t x, int32_t y);

private:
    TexRect TileRect(int32_t t) const;
};
