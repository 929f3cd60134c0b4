#pragma once
#include <string>

// Error type of the music stream: constructing it shows a modal message box
// titled "Qombe: Exception Thrown!" and returns once the box is dismissed.
class WinException {
public:
    explicit WinException(const std::string& message);
    ~WinException() = default;
};
