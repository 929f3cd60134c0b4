#pragma once
#include <string>

#include "pic.h"

// A font strip as the engine cuts it: 97 equal frames for the codes 32 to 128.
struct Font {
    Pic strip;
    int cw = 0, ch = 0;  // frame size
    int advance = 0;     // how far the game moves between glyphs
};

Font defaultFont();        // 8 x 8, light grey with a shadow: the engine's own font
Font displayFont();        // 8 x 10, gold with a black outline: status line, counts, credits
Font sylfaenFont();        // 20 x 24, ivory numbers of the HUD
Font dominicanHalfFont();  // 17 x 20, serif menu items
Font dominicanFont();      // 24 x 40, tall serif menu titles

// Writes text the way the engine prints it: one frame per character, `advance` apart,
// "g", "p", "q" and "y" two pixels lower.
void drawText(Pic& dst, int x, int y, const std::string& text, const Font& f);
int textWidth(const std::string& text, const Font& f);
