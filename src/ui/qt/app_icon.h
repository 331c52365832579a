#pragma once

#include <QIcon>
#include <initializer_list>

class QPainter;

namespace velunar {

// The sizes at which the icon is drawn for the window and installed for the desktop.
inline constexpr std::initializer_list<int> kAppIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// Paints the program's icon into the square (0, 0, size, size) of the painter's device.
// The one drawing of the icon: the window uses it, and the build renders the desktop's
// icon files (PNG and SVG) from it.
void PaintAppIcon(QPainter& painter, int size);

// The icon drawn at each of kAppIconSizes.
QIcon AppIcon();

}  // namespace velunar
