// The rect part of our user32 subset.
#pragma once
#include "win32/types.h"
