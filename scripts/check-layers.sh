#!/usr/bin/env bash
# Checks the include rules of src/ and prints every include that breaks one:
# - includes point only down: ui, cli -> app -> text -> regex -> platform -> base (a front
#   end may also use platform), and only platform itself reaches into platform/posix or
#   platform/windows;
# - the front ends (ui/qt, ui/win32, cli) do not use one another, and the command line uses
#   nothing of the window's: not its part of app (FrontEnd, MainWindowCommands, the
#   window's program session) nor a toolkit;
# - Qt headers only in src/ui/qt, Windows headers only in src/platform and src/ui/win32;
# - the system and C-library headers that platform wraps (libcurl, PCRE2, iconv, process,
#   file, socket and signal calls) only in src/platform;
# - RapidJSON's headers, quoted or not, only in src/platform.
# Usage: scripts/check-layers.sh [SOURCE_DIR] (default: src/ of this checkout)
set -euo pipefail
cd "$(dirname "$0")/.."
src=${1:-src}

# Rank of each layer: a file may include its own layer and the ones ranked higher.
declare -A rank=([ui]=0 [cli]=0 [app]=1 [text]=2 [regex]=3 [platform]=4 [base]=5)

wrapped='curl/.*|pcre2\.h|iconv\.h|spawn\.h|unistd\.h|fcntl\.h|sys/.*|dirent\.h|poll\.h|netinet/.*|arpa/.*|signal\.h|csignal|filesystem|fstream'
window_only='app/(front_end|main_window_commands|program)\.h'
json='rapidjson/[^">]*'
windows='windows\.h|winsock2\.h|ws2tcpip\.h|shellapi\.h|shlwapi\.h|shlobj\.h|commctrl\.h|objbase\.h|ole2\.h|winhttp\.h'

failures=0
fail() {
  echo "$1: $2 ($3)"
  failures=$((failures + 1))
}

while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  layer=${rel%%/*}
  folder=${rel%/*}
  if [[ -z ${rank[$layer]+set} ]]; then
    echo "$file: not in a known layer folder"
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r hit; do
    line=${hit%%:*}
    text=${hit#*:}
    where="$file:$line"
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]$json[\"\>] ]]; then
      [[ $layer == platform ]] || fail "$where" "$text" "RapidJSON only in src/platform"
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target=${BASH_REMATCH[1]}
      to=${target%%/*}
      [[ -z ${rank[$to]+set} || $target != */* ]] && continue
      if [[ $to == platform && ($layer == ui || $layer == cli) ]]; then
        :
      elif ((rank[$to] < rank[$layer])); then
        fail "$where" "$text" "$layer may not include $to"
        continue
      fi
      if [[ $target =~ ^platform/(posix|windows)/ && $layer != platform ]]; then
        fail "$where" "$text" "only platform uses its system-specific parts"
      elif [[ $target =~ ^ui/([^/]+)/ && $folder != ui/${BASH_REMATCH[1]}* ]] ||
        [[ $to == cli && $layer != cli ]]; then
        fail "$where" "$text" "one front end may not use another"
      elif [[ $layer == cli && $target =~ ^($window_only)$ ]]; then
        fail "$where" "$text" "the command line uses nothing of the window's"
      fi
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      if [[ $header =~ ^(Q[A-Za-z0-9_]*|Qt[A-Za-z]*/.*|q[a-z0-9_]*\.h)$ ]]; then
        [[ $folder == ui/qt* ]] || fail "$where" "$text" "Qt only in src/ui/qt"
      elif [[ ${header,,} =~ ^($windows)$ ]]; then
        [[ $layer == platform || $folder == ui/win32* ]] ||
          fail "$where" "$text" "Windows headers only in src/platform and src/ui/win32"
      elif [[ $header =~ ^($wrapped)$ ]]; then
        [[ $layer == platform ]] || fail "$where" "$text" "only src/platform uses <$header>"
      fi
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$src" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)

if ((failures > 0)); then
  echo "check-layers: $failures include(s) break the layering" >&2
  exit 1
fi
echo "check-layers: ok"
