/*
 * Showing the box blocks the throwing thread until it is dismissed.
 */
#include "engine_ext/WinException.h"

#include "engine_ext/MessageBox.h"

WinException::WinException(const std::string& message) {
    ShowMessageBox("Qombe: Exception Thrown!", message);
}
