#include "ui/win32/app_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velunar::win32 {
namespace {

// The same picture as the Linux build's icon: a blue rounded tile, lighter at the top,
// with a dark-blue outline and a bold white "@" (the program collects @-mentions).
struct Rgb {
  double r, g, b;
};
constexpr Rgb kTop{64, 144, 255};
constexpr Rgb kBottom{16, 80, 200};
constexpr Rgb kOutline{10, 50, 140};
constexpr int kSamples = 4;  // per axis, for the tile's smooth edge

// Signed distance from (x, y) to the outline of the tile: negative inside.
double TileDistance(double x, double y, int size) {
  const double half = (size - 1.0) / 2.0;
  const double radius = size * 0.2;
  const double qx = std::abs(x - size / 2.0) - (half - radius);
  const double qy = std::abs(y - size / 2.0) - (half - radius);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// 32-bit top-down DIB section; `bits` receives its pixels (B, G, R, A).
HBITMAP MakeDib(int size, std::uint32_t** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  const HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  *bits = static_cast<std::uint32_t*>(pixels);
  return dib;
}

// How much of each pixel the "@" covers, 0 to 255, from white text drawn on black.
std::vector<int> GlyphCoverage(int size) {
  std::vector<int> coverage(static_cast<std::size_t>(size) * size, 0);
  std::uint32_t* bits = nullptr;
  const HBITMAP dib = MakeDib(size, &bits);
  const HDC dc = CreateCompatibleDC(nullptr);
  if (dib == nullptr || dc == nullptr) {
    if (dib != nullptr) DeleteObject(dib);
    if (dc != nullptr) DeleteDC(dc);
    return coverage;
  }
  const HGDIOBJ oldBitmap = SelectObject(dc, dib);
  std::fill(bits, bits + coverage.size(), 0u);
  const HFONT font =
      CreateFontW(-static_cast<int>(std::lround(size * 0.78)), 0, 0, 0, FW_BOLD, FALSE, FALSE,
                  FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Segoe UI");
  const HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  // The glyph sits a little above the centre, as on the tile of the Linux icon.
  RECT place{0, -static_cast<LONG>(std::lround(size * 0.06)), size, size};
  DrawTextW(dc, L"@", 1, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  GdiFlush();
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    const std::uint32_t p = bits[i];
    coverage[i] = static_cast<int>(std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF}));
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  DeleteObject(dib);
  return coverage;
}

}  // namespace

HICON MakeAppIcon(int size) {
  std::uint32_t* bits = nullptr;
  const HBITMAP color = MakeDib(size, &bits);
  if (color == nullptr) return nullptr;
  const std::vector<int> glyph = GlyphCoverage(size);
  const double pen = size >= 32 ? 1.5 : 1.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Supersampled: each sample is outline, fill or outside.
      Rgb sum{0, 0, 0};
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = x + (sx + 0.5) / kSamples;
          const double py = y + (sy + 0.5) / kSamples;
          const double d = TileDistance(px, py, size);
          if (d > pen / 2) continue;
          ++covered;
          if (d > -pen / 2) {
            sum = {sum.r + kOutline.r, sum.g + kOutline.g, sum.b + kOutline.b};
          } else {
            const double t = std::clamp((py - 0.5) / (size - 1.0), 0.0, 1.0);
            sum = {sum.r + kTop.r + (kBottom.r - kTop.r) * t,
                   sum.g + kTop.g + (kBottom.g - kTop.g) * t,
                   sum.b + kTop.b + (kBottom.b - kTop.b) * t};
          }
        }
      }
      std::uint32_t pixel = 0;
      if (covered > 0) {
        const double white = glyph[static_cast<std::size_t>(y) * size + x] / 255.0;
        auto channel = [&](double c) {
          const double mixed = c / covered * (1 - white) + 255 * white;
          return static_cast<std::uint32_t>(std::lround(mixed));
        };
        const auto alpha =
            static_cast<std::uint32_t>(std::lround(255.0 * covered / (kSamples * kSamples)));
        pixel = alpha << 24 | channel(sum.r) << 16 | channel(sum.g) << 8 | channel(sum.b);
      }
      bits[static_cast<std::size_t>(y) * size + x] = pixel;
    }
  }
  const HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, color};
  const HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(color);
  return icon;
}

}  // namespace velunar::win32
