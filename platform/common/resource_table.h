// The executable's resource table. Programs built on our platform have no resource section; instead each
// resource is an object file of the executable that enters its bytes here from a static initialiser, and
// FindResourceW and its companions search this table.
#pragma once
#include "win32/types.h"

namespace skinwin32 {

// Enters one resource. `type` and `name` are integer resources (MAKEINTRESOURCEW) or strings (copied;
// "#123" means 123, other strings compare ignoring case). `data` is not copied and must live as long as
// the process. Returns false when the arguments are unusable or the same type, name and language is
// already registered (the first registration stays).
bool register_resource(LPCWSTR type, LPCWSTR name, WORD language, const void* data, DWORD size);

} // namespace skinwin32
