#include "platform/path.h"

#include "base/text_ops.h"

namespace velunar::platform::path {
namespace {

// "/" is never part of a multibyte character (in UTF-8 and in the program's code page
// alike), a "\" byte is when it follows an odd run of high bytes.
bool IsSeparatorAt(std::string_view path, std::size_t pos, Style style) {
  if (path[pos] == '/') return true;
  return style == Style::kWindows && path[pos] == '\\' && IsCharStart(path, pos);
}

std::size_t LastSeparator(std::string_view path, Style style) {
  for (std::size_t pos = path.size(); pos-- > 0;) {
    if (IsSeparatorAt(path, pos, style)) return pos;
  }
  return std::string_view::npos;
}

}  // namespace

char Separator(Style style) {
  return style == Style::kWindows ? '\\' : '/';
}

std::string Join(std::string_view dir, std::string_view name, Style style) {
  std::string joined(dir);
  if (!dir.empty() && !IsSeparatorAt(dir, dir.size() - 1, style)) joined += Separator(style);
  joined += name;
  return joined;
}

std::string DirectoryOf(std::string_view path, Style style) {
  const std::size_t last = LastSeparator(path, style);
  if (last == std::string_view::npos) return {};
  // "/" and "\" (the current drive's root) and "C:\".
  const bool root = last == 0 || (style == Style::kWindows && last == 2 && path[1] == ':');
  return std::string(path.substr(0, root ? last + 1 : last));
}

std::string BaseName(std::string_view path, Style style) {
  const std::size_t last = LastSeparator(path, style);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string KeptAsideName(std::string_view path, int n, Style style) {
  const std::string name = BaseName(path, style);
  const std::size_t dot = name.rfind('.');
  const std::size_t stemEnd = dot == std::string::npos || dot == 0 ? name.size() : dot;
  std::string kept(path.substr(0, path.size() - name.size()));
  kept += name.substr(0, stemEnd);
  kept += ".old";
  if (n > 1) {
    kept += '-';
    kept += std::to_string(n);
  }
  kept += name.substr(stemEnd);
  return kept;
}

}  // namespace velunar::platform::path
