#pragma once
#include <string>

// A small modal message box with an OK button. Returns once it is dismissed by OK,
// Return (pressed and let go while the box shows) or closing the window. Without a display
// it writes the caption and the message to standard error and returns.
void ShowMessageBox(const std::string& caption, const std::string& message);
