#pragma once

#include <QString>
#include <QStringView>
#include <string_view>

#include "base/types.h"

class QLineEdit;
class QPlainTextEdit;

namespace velunar {

// Text in the program's code page to and from Qt's UTF-16, byte for byte as it is: line
// breaks are not touched here.
QString ToQString(std::string_view text);
Text ToText(QStringView text);
// The program's own captions, which are UTF-16 already.
QString ToQString(std::u16string_view text);

// Edit boxes as the program reads and writes them. A multi-line box gives every line break
// as CR LF; given text may break its lines with CR LF, CR or LF.
Text BoxText(const QLineEdit& box);
Text BoxText(const QPlainTextEdit& box);
void SetBoxText(QPlainTextEdit& box, const Text& text);

// Appends `text` at the end of the box, puts the caret after it and scrolls it into view;
// the box's undo does not cover it. Returns the piece as BoxText will give it back.
Text AppendBoxText(QPlainTextEdit& box, const Text& text);

}  // namespace velunar
