#pragma once

#include <windows.h>

namespace velunar::win32 {

// The program's icon at `size` pixels square; the caller destroys it with DestroyIcon.
HICON MakeAppIcon(int size);

}  // namespace velunar::win32
