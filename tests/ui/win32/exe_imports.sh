#!/bin/sh
# Fails when the exe imports a DLL that a plain Windows 10 or 11 does not have, so that
# the one file runs with nothing beside it: exe_imports.sh OBJDUMP EXE
set -eu
system='advapi32 bcrypt comctl32 comdlg32 crypt32 gdi32 imm32 kernel32 msimg32 msvcrt ole32
oleaut32 shell32 shlwapi user32 uxtheme version winmm ws2_32'
imports=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || { echo "no imports read from $2" >&2; exit 1; }
status=0
for dll in $imports; do
  case " $(echo $system) " in
  *" ${dll%.dll} "*) ;;
  *) echo "imports $dll, which Windows does not ship" >&2; status=1 ;;
  esac
done
exit $status
