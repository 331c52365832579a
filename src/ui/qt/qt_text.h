#pragma once

#include <QString>
#include <QStringView>
#include <string_view>

#include "base/types.h"

class QLineEdit;

namespace velunar {

// Text in the program's code page to and from Qt's UTF-16, byte for byte as it is: line
// breaks are not touched here.
QString ToQString(std::string_view text);
Text ToText(QStringView text);
// The program's own captions, which are UTF-16 already.
QString ToQString(std::u16string_view text);

// A line box's text as the program reads it.
Text BoxText(const QLineEdit& box);

}  // namespace velunar
