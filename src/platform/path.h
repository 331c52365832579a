#pragma once

#include <string>
#include <string_view>

namespace velunar::platform::path {

// Whose rules a path follows. On Windows "\" and "/" both separate, and the paths are in
// the program's code page, where a "\" byte can also be the second byte of a character;
// elsewhere only "/" separates, and "\" is a plain character.
enum class Style {
  kPosix,
  kWindows,
#ifdef _WIN32
  kNative = kWindows,
#else
  kNative = kPosix,
#endif
};

// The separator Join puts in.
char Separator(Style style = Style::kNative);

// `name` in the folder `dir`. A bare name has no folder: with an empty `dir` it stays
// bare (relative to the current directory). No separator is added after one that ends
// `dir` (a root: "/", "C:\").
std::string Join(std::string_view dir, std::string_view name, Style style = Style::kNative);

// The folder part of `path`: everything before its last separator, without it. A root
// keeps its separator ("/", "\", "C:\"), so that it can still be opened and joined; a bare
// name has none (empty).
std::string DirectoryOf(std::string_view path, Style style = Style::kNative);

// What follows the last separator of `path`; a bare name is its own base name.
std::string BaseName(std::string_view path, Style style = Style::kNative);

// The `n`th name (from 1) a file at `path` is kept aside under, in the same folder:
// "tieba.old.txt", then "tieba.old-2.txt" and on.
std::string KeptAsideName(std::string_view path, int n, Style style = Style::kNative);

}  // namespace velunar::platform::path
