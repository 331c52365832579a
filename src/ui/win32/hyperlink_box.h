#pragma once

#include <windows.h>

#include <functional>

namespace velunar::win32 {

inline constexpr COLORREF kLinkRestColor = RGB(0, 0, 255);
inline constexpr COLORREF kLinkHoverColor = RGB(51, 153, 255);
inline constexpr COLORREF kLinkVisitedColor = RGB(128, 0, 0);

// Sent to a hyperlink box: gives the colour its caption is drawn in now.
inline constexpr UINT kLinkGetColor = WM_APP + 1;

// A hyperlink box: the caption (the window text) on one line, centred, in the rest, hover
// or visited colour, on the button face inside a thin border, with the hand pointer. A
// press of the left button calls `open`, whose result marks the box visited or not.
HWND CreateHyperlinkBox(HWND parent, int id, const wchar_t* caption, const RECT& place,
                        std::function<bool()> open);

}  // namespace velunar::win32
