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
// The program's own captions, which are UTF-16 already, and back.
std::wstring ToWide(std::u16string_view text);
std::u16string_view AsUtf16(std::wstring_view text);

// The window's whole text.
std::wstring WindowText(HWND window);

}  // namespace velunar::win32
