#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "base/types.h"

namespace velunar::win32 {

// Text in the program's code page to and from the UTF-16 the W functions take, byte for
// byte as it is: line breaks are not touched here.
std::wstring ToWide(std::string_view text);
Text FromWide(std::wstring_view text);

// Text as the results box holds it, and the box's text as the program reads it: every
// line break as CR LF (app/line_breaks.h).
std::wstring WithBoxLineBreaks(std::wstring_view text);
std::wstring ToBoxWide(std::string_view text);
Text FromBoxWide(std::wstring_view text);

// The window's whole text.
std::wstring WindowText(HWND window);

}  // namespace velunar::win32
