// Placeholder translation unit until the foundation types land.
#include "engine/core/UIPlatform.h"
