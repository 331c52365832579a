/*
 * Turns the program's colours into Qt's, opaque since no alpha is given.
 */
#pragma once

#include <QColor>

#include "app/window_colors.h"

namespace velunar {

inline QColor ToQColor(Rgb color) {
  return {color.red, color.green, color.blue};
}

}  // namespace velunar
