#pragma once

#include <windows.h>

#include <functional>

namespace velunar::win32 {

// Sent to a hyperlink box: gives the colour its caption is drawn in now.
inline constexpr UINT kLinkGetColor = WM_APP + 1;

// A hyperlink box: the caption (the window text) on one line, centred, in the colour
// LinkTextColor gives for its hover and visited state, on the button face inside a thin
// border, with the hand pointer. A press of the left button calls `open`, whose result
// marks the box visited or not.
HWND CreateHyperlinkBox(HWND parent, int id, const wchar_t* caption, const RECT& place,
                        std::function<bool()> open);

}  // namespace velunar::win32
