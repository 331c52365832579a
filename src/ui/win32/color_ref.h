/*
 * Packs an Rgb into the COLORREF value that GDI calls take.
 */
#pragma once

#include <windows.h>

#include "app/window_colors.h"

namespace velunar::win32 {

inline COLORREF ToColorRef(Rgb color) {
  return RGB(color.red, color.green, color.blue);
}

}  // namespace velunar::win32
