// The text part of our gdi32 subset.
#pragma once
#include "win32/types.h"
