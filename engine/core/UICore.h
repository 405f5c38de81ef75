// The engine's foundation types in one include.
#pragma once
#include "engine/core/UIPlatform.h"
#include "engine/core/UIFormat.h"
#include "engine/core/UIString.h"
#include "engine/core/StdPtrArray.h"
#include "engine/core/StdValArray.h"
#include "engine/core/StdStringPtrMap.h"
#include "engine/core/UIRect.h"
#include "engine/core/StringOrId.h"
#include "engine/core/WaitCursor.h"
