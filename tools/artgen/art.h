#pragma once
#include <functional>
#include <string>
#include <vector>

#include "pic.h"

// One generated image: its file name and how to draw it.
struct Art {
    std::string file;
    std::function<Pic()> make;
};

// The file of an image identifier: the identifier in lower case, ".png" added.
std::string fileNameOf(const std::string& ident);

void addFontArt(std::vector<Art>& out);
void addTextureArt(std::vector<Art>& out);
void addItemArt(std::vector<Art>& out);
void addCreatureArt(std::vector<Art>& out);
void addScreenArt(std::vector<Art>& out);
