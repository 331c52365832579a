#!/usr/bin/env bash
# Installs the given Debian packages, only those that are missing (apt-get,
# non-interactive, as root or through sudo).
set -euo pipefail
. "$(dirname "$0")/lib/apt.sh"

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
