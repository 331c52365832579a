#!/usr/bin/env bash
# Links Noto Sans CJK to the Windows UI fonts in a wine prefix, whose stand-ins for those
# fonts have no Chinese: wine-cjk-font.sh PREFIX
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-missing.sh fonts-noto-cjk
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for font in Tahoma "MS Shell Dlg" "MS Shell Dlg 2"; do
  cmake/wine-run.sh "$1" reg add "$key" /v "$font" /t REG_MULTI_SZ \
    /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK SC' /f >/dev/null
done
