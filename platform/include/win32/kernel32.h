// The kernel32 part of our Win32 subset, one header per concern.
#pragma once
#include "win32/types.h"
#include "win32/kernel32_error.h"
#include "win32/kernel32_codepage.h"
#include "win32/kernel32_string.h"
#include "win32/kernel32_file.h"
#include "win32/kernel32_process.h"
#include "win32/kernel32_resource.h"
#include "win32/kernel32_memory.h"
