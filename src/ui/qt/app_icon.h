#pragma once

#include <QIcon>

namespace velunar {

// The program's own icon, drawn at the small and large sizes desktops ask for.
QIcon AppIcon();

}  // namespace velunar
