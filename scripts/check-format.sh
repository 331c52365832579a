#!/usr/bin/env bash
# Checks that every C++ file of src, tests, bench and fuzz is as clang-format (Debian 12's,
# by .clang-format) writes it, and prints each place where one is not. `clang-format -i
# FILE` mends a file it names.
# Usage: scripts/check-format.sh [FOLDER...] (default: src tests bench fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-missing.sh clang-format
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(src tests bench fuzz)

files=()
while IFS= read -r -d '' file; do
  files+=("$file")
done < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "no C++ files in ${folders[*]}" >&2; exit 1; }
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "Not formatted as .clang-format says; run clang-format -i on the files above." >&2
  exit 1
fi
