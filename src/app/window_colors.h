#pragma once

#include <cstdint>

namespace velunar {

// The colours the main window sets itself; everything else (the window's and the hyperlink
// boxes' background: the button face) is the system's.
struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;

  friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The text of the labels and edit boxes, and the background of the edit boxes.
inline constexpr Rgb kControlTextColor{0, 0, 0};
inline constexpr Rgb kEditBackgroundColor{255, 255, 255};

// A hyperlink box's caption.
inline constexpr Rgb kLinkRestColor{0, 0, 255};
inline constexpr Rgb kLinkHoverColor{51, 153, 255};
inline constexpr Rgb kLinkVisitedColor{128, 0, 0};

// The colour of a hyperlink box's caption: hover first, then visited (its last press
// opened the address), else at rest.
constexpr Rgb LinkTextColor(bool hovered, bool visited) {
  if (hovered) return kLinkHoverColor;
  return visited ? kLinkVisitedColor : kLinkRestColor;
}

}  // namespace velunar
