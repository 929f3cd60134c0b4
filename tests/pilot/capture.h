#pragma once
#include <string>

// Saves the picture the window shows (the frame presented last) as a PNG file; false when
// it cannot be written.
bool SaveScreen(const std::string& path);
