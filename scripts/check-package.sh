#!/usr/bin/env bash
# Checks the Debian package on this machine, end to end, as a user would meet it:
#  1. builds dist/velunar_VERSION_amd64.deb (scripts/package.sh), checks it with lintian,
#     which must report no tag at all (pedantic and information tags included; the
#     package's own overrides say why each one it carries does not apply), and installs
#     it with apt;
#  2. starts /usr/bin/velunar under Xvfb as a throwaway user who is not root, pastes
#     names into the results box, clicks 保存 and closes the message box;
#  3. finds tieba.txt in that user's data folder (~/.local/share/velunar, made private),
#     with the names in GB18030, and the file manager started on that folder;
#  4. starts the program again and reads the box back through the clipboard; a
#     screenshot of that window goes to dist/window-installed.png;
#  5. removes the package and finds none of its files left on the system.
# Runs as root (or through sudo), changes the system's packages, and is not part of
# scripts/test.sh. Refuses to run while a velunar package is installed already.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD

if [ "$(id -u)" -ne 0 ]; then
  exec sudo "$0" "$@"
fi
if dpkg-query -W -f='${Status}' velunar 2>/dev/null | grep -q 'installed'; then
  echo "velunar is installed already; remove it first" >&2
  exit 1
fi

# Window titles are matched as UTF-8.
export LC_ALL=C.UTF-8
. scripts/lib/check.sh
. scripts/lib/display.sh
. scripts/lib/apt.sh

scripts/bootstrap.sh xvfb xdotool xclip imagemagick lintian
deb=$(scripts/package.sh | tail -n 1)
[ -f "$deb" ] || fail "scripts/package.sh made no package"

work=$(mktemp -d)
chmod 755 "$work"
user=velunar-check-$$
program_pid=
clip_pid=
cleanup() {
  set +e
  for pid in "$program_pid" "$clip_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  stop_display "$work/display"
  id "$user" >/dev/null 2>&1 && userdel -r "$user" 2>/dev/null
  if dpkg-query -W -f='${Status}' velunar 2>/dev/null | grep -q 'installed'; then
    apt_get remove -y -qq velunar >/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

step "lintian $deb"
status=0
lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$deb" \
  >"$work/lintian.log" 2>&1 || status=$?
# Run as root, lintian says so first; everything else it prints is a tag or a fault.
report=$(grep -vx 'running with root privileges is not recommended!' "$work/lintian.log" || true)
[ "$status" -eq 0 ] && [ -z "$report" ] || fail "lintian (exit $status):
$report"
echo "  no tag"

step "install $deb"
apt_get install -y -qq "$project/$deb" >"$work/apt-install.log" 2>&1 || {
  cat "$work/apt-install.log"
  fail "apt could not install $deb"
}
dpkg-query -W -f='${Package} ${Version} ${Status}\n' velunar
dpkg-query -W -f='Depends: ${Depends}\n' velunar
# The results box is QScintilla's editor; dpkg-shlibdeps finds the library in the binary.
dpkg-query -W -f='${Depends}' velunar | grep -q 'libqscintilla2-qt6' ||
  fail "the package does not depend on libqscintilla2-qt6"
dpkg-query -L velunar | while read -r path; do if [ -f "$path" ]; then echo "$path"; fi; done \
  >"$work/files"
sed 's/^/  /' "$work/files"

step "a user who is not root: $user"
useradd --create-home --home-dir "$work/home" --shell /bin/sh "$user"
home=$work/home
runtime=$work/runtime
install -d -m 700 -o "$user" "$runtime"
# The file manager for this user records the folders it is asked to open.
install -d -o "$user" "$home/bin" "$home/.local/share/applications"
cat >"$home/bin/record-folder" <<'EOF'
#!/bin/sh
printf '%s\n' "$@" >>"$HOME/opened-folders.txt"
EOF
chmod 755 "$home/bin/record-folder"
cat >"$home/.local/share/applications/record-folder.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Record folder
Exec=$home/bin/record-folder %f
MimeType=inode/directory;
EOF
chown -R "$user" "$home"
as_user() {
  runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" \
    PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$runtime" "$@"
}

step "start Xvfb"
start_display "$work/display" || fail "Xvfb did not start"
echo "DISPLAY=$DISPLAY"
as_user xdg-mime default record-folder.desktop inode/directory

# start_program: starts /usr/bin/velunar as the user and waits for its window.
start_program() {
  as_user /usr/bin/velunar >>"$work/velunar.log" 2>&1 &
  program_pid=$!
  wait_for 30 "the window" xdotool search --onlyvisible --name '^Velunar$'
  window=$(xdotool search --onlyvisible --name '^Velunar$' | head -n 1)
  sleep 1
}
# stop_program: presses Esc, which closes the window and ends the program.
stop_program() {
  xdotool windowfocus --sync "$window" key Escape
  local deadline=$((SECONDS + 30))
  while kill -0 "$program_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end on Esc"
    sleep 0.2
  done
  wait "$program_pid" || fail "the program ended with status $?"
  program_pid=
}
# click X Y: clicks at a point of the window's client area.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

names=$' @小明 @🐼熊猫宝宝 @Léa @😀笑笑 @李四\n @星星✨ @🍉西瓜 @王五 @🌸花花 @贴吧_1'
data=$home/.local/share/velunar

step "first start: paste names, click 保存"
start_program
[ -z "$(ls -A "$home/.local/share/velunar" 2>/dev/null)" ] || fail "loading made files"
printf '%s' "$names" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
clip_pid=$!
sleep 0.5
click 260 208
xdotool key --clearmodifiers ctrl+v
sleep 0.5
click 432 64
wait_for 30 "the message box" xdotool search --onlyvisible --name '^信息：$'
message=$(xdotool search --onlyvisible --name '^信息：$' | head -n 1)
import -window "$message" "$work/message.png"
xdotool windowfocus --sync "$message" key Return
wait_for 10 "the message box to close" sh -c "! xdotool search --onlyvisible --name '^信息：$'"
kill "$clip_pid" && wait "$clip_pid" 2>/dev/null || true
clip_pid=
stop_program

step "the results file"
[ -f "$data/tieba.txt" ] || fail "no $data/tieba.txt"
ls -ld "$data" "$data/tieba.txt" | sed "s|$work|WORK|; s/^/  /"
[ "$(stat -c '%a %U' "$data")" = "700 $user" ] || fail "the data folder is not private to $user"
[ "$(stat -c %U "$data/tieba.txt")" = "$user" ] || fail "tieba.txt does not belong to $user"
saved=$(iconv -f GB18030 -t UTF-8 "$data/tieba.txt" | tr -d '\r')
[ "$saved" = "$names" ] || fail "tieba.txt holds: $saved"
cmp -s <(printf '%s' "${names//$'\n'/$'\r\n'}" | iconv -f UTF-8 -t GB18030) "$data/tieba.txt" || fail "tieba.txt is not the names in GB18030 with CR LF"
echo "  holds the pasted names in GB18030, lines ending in CR LF"
[ ! -e /usr/bin/tieba.txt ] || fail "a tieba.txt beside the program"
wait_for 10 "the file manager" test -s "$home/opened-folders.txt"
[ "$(cat "$home/opened-folders.txt")" = "$data" ] ||
  fail "the file manager opened: $(cat "$home/opened-folders.txt")"
echo "  the file manager was asked to open ${data/#$work/WORK}"

step "second start: the box shows the file"
start_program
import -window "$window" "$work/window-installed.png"
click 260 208
xdotool key --clearmodifiers ctrl+a ctrl+c
sleep 0.5
shown=$(xclip -o -selection clipboard)
# The box keeps each line break as CR LF, as the file holds it, and so copies it.
[ "$shown" = "${names//$'\n'/$'\r\n'}" ] || fail "the box holds: $shown"
echo "  the box holds the saved names"
stop_program
mkdir -p dist
cp "$work/window-installed.png" "$work/message.png" dist/
echo "  screenshots: dist/window-installed.png, dist/message.png"

step "remove the package"
apt_get remove -y -qq velunar >"$work/apt-remove.log" 2>&1 || {
  cat "$work/apt-remove.log"
  fail "apt could not remove velunar"
}
left=$(while read -r path; do if [ -e "$path" ]; then echo "$path"; fi; done <"$work/files")
[ -z "$left" ] || fail "left behind: $left"
# (/etc is left out: the package has no files there, and the Windows build's deb-src
# entry is named after the project.)
found=$(find /usr /opt /var/lib/dpkg/info -name '*velunar*' 2>/dev/null)
[ -z "$found" ] || fail "found after removal: $found"
if dpkg-query -W -f='${Status}' velunar 2>/dev/null | grep -q 'installed'; then
  fail "dpkg still lists velunar"
fi
echo "  none of its $(wc -l <"$work/files") files is left; nothing named velunar in /usr, /opt, /var/lib/dpkg/info"
echo "package check passed"
