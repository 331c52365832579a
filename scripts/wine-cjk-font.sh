#!/usr/bin/env bash
# Gives a wine prefix the fonts a user's Windows has for Velunar's window:
# wine-cjk-font.sh PREFIX
#   - links Noto Sans CJK to the Windows UI fonts, whose stand-ins in wine have no Chinese;
#   - registers wine's own Marlett, which draws the title-bar buttons. Debian's wine keeps
#     it in its data folder, where it is not found by itself, and a stand-in then shows
#     the letters "0 1 r" on the buttons.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-missing.sh fonts-noto-cjk fonts-wine
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for font in Tahoma "MS Shell Dlg" "MS Shell Dlg 2"; do
  cmake/wine-run.sh "$1" reg add "$key" /v "$font" /t REG_MULTI_SZ \
    /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK SC' /f >/dev/null
done
marlett=/usr/share/wine/fonts/marlett.ttf
[ -f "$marlett" ] || { echo "No $marlett" >&2; exit 1; }
# The host's root is drive Z:.
cmake/wine-run.sh "$1" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
  /v 'Marlett (TrueType)' /d "Z:${marlett//\//\\}" /f >/dev/null
