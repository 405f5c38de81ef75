// Writes what a skinned window shows as a PNG file: the example's --frame option, with which the tests
// compare one frame of the program against a picture.
#pragma once

#include "engine/manager/PaintManagerUI.h"

// Takes a snapshot of the manager's control tree at the window's client size and writes it as an opaque
// PNG. False when the window has no tree or the file cannot be written.
bool WriteWindowFrame(SkinUI::CPaintManagerUI& manager, const char* path);
