#!/usr/bin/env bash
# Checks velunar.exe end to end under wine, driven from outside as a person would use it:
#  1. builds the exe with its forum host set to a loopback server of this script's
#     (WINDOWS_BUILD_DIR, default build-windows-loopback; the libraries come from
#     build-windows/deps when that is built already);
#  2. starts it from a folder with a space in its name, on a private Xvfb display with a
#     window manager, and with xdotool clicks into 编辑框1, types the forum name, clicks
#     提取, answers both input boxes, waits for the three pages, clicks 保存 and closes
#     the message box;
#  3. compares the requests the server received and tieba.txt with the bytes the window
#     tests expect, and looks for the file manager's window on that folder;
#  4. starts the exe again, moves tieba.txt aside, clicks 保存, answers 覆盖 to the question
#     that a file changed since it was read brings, and finds the same bytes written back
#     (the file was loaded into the box at the start).
# A screenshot of the window after the harvest goes to the build folder. Not part of
# scripts/test.sh: it builds the program a second time and takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD
export LC_ALL=C.UTF-8

. scripts/lib/check.sh
. scripts/lib/display.sh

scripts/install-missing.sh xvfb openbox xdotool x11-apps imagemagick python3

step "building velunar.exe for a loopback forum host"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
build=$project/${WINDOWS_BUILD_DIR:-build-windows-loopback}
mkdir -p "$build"
[ -d "$build/deps" ] || [ ! -d build-windows/deps/prefix ] || cp -a build-windows/deps "$build/deps"
WINDOWS_BUILD_DIR=${build#"$project"/} scripts/build-windows.sh \
  -DVELUNAR_FORUM_HOST="127.0.0.1:$port" \
  -DVELUNAR_CLIENT_API_URL="http://127.0.0.1:9/c/f/frs/page?cmd=301001" >"$build/check-build.log" 2>&1 ||
  fail "the build failed; see $build/check-build.log"

work=$(mktemp -d)
prefix=$build/wineprefix-check
run=$project/cmake/wine-run.sh
cleanup() {
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  # The display last: the window manager ends with it, and (under set -e) a kill that
  # finds no process would fail the script.
  for pid in "$work"/openbox.pid "$work"/server.pid; do
    [ -f "$pid" ] && kill "$(cat "$pid")" 2>/dev/null
  done
  stop_display "$work/display"
  rm -rf "$work"
}
trap cleanup EXIT

step "starting the display, a window manager and the page server on port $port"
start_display "$work/display" || fail "Xvfb did not start"
setsid openbox </dev/null >/dev/null 2>&1 &
echo $! >"$work/openbox.pid"

# Serves three thread-list pages (UTF-8) and keeps every request head, in order.
cat >"$work/server.py" <<'EOF'
import socket, sys
port, log = int(sys.argv[1]), open(sys.argv[2], "ab", buffering=0)
authors = {"0": [" A", " B", " C", " D", " E"], "50": [" B", " 音乐", " F"],
           "100": [" 😀小明", " G", " "]}
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", port))
server.listen(8)
while True:
    peer, _ = server.accept()
    head = b""
    while b"\r\n\r\n" not in head:
        data = peer.recv(4096)
        if not data:
            break
        head += data
    log.write(head)
    pn = head.split(b" ")[1].decode().rsplit("pn=", 1)[-1] if b" " in head else ""
    body = "<html><body><code><!--\n" + "".join(
        '<span class="tb_icon_author" title="主题作者:%s" data-field="x">\n' % name
        for name in authors.get(pn, [])) + "--></code></body></html>\n"
    body = body.encode()
    peer.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                 b"Content-Length: %d\r\nConnection: close\r\n\r\n" % len(body) + body)
    peer.close()
EOF
setsid python3 "$work/server.py" "$port" "$work/requests" </dev/null >/dev/null 2>&1 &
echo $! >"$work/server.pid"

folder="$work/velunar check"
mkdir -p "$folder"
cp "$build/velunar.exe" "$folder/"
# Chinese captions in the screenshot; the wine session is up before the program starts.
scripts/wine-cjk-font.sh "$prefix"

start_program() {
  (cd "$folder" && setsid "$run" "$prefix" velunar.exe </dev/null >/dev/null 2>&1 &)
  wait_for 60 "the main window" xdotool search --onlyvisible --name '^Velunar$'
  window=$(xdotool search --onlyvisible --name '^Velunar$' | head -1)
  sleep 1
}
# click NAME X Y: a left click at the 96-DPI client position of a control.
click() {
  xdotool windowactivate --sync "$window" mousemove --window "$window" "$2" "$3" click 1
}
# answer TITLE KEYS...: waits for the box, brings it to the front and types into it.
answer() {
  local title=$1 box
  shift
  wait_for 30 "the box \"$title\"" xdotool search --onlyvisible --name "^$title\$"
  box=$(xdotool search --onlyvisible --name "^$title\$" | head -1)
  sleep 0.5
  xdotool windowactivate --sync "$box"
  for keys in "$@"; do
    xdotool type --delay 80 "$keys"
  done
  xdotool key Return
  wait_for 30 "the box \"$title\" to close" sh -c "! xdotool search --onlyvisible --name '^$title\$'"
}

step "harvesting three pages through the window"
start_program
click 编辑框1 132 68
xdotool type --delay 80 abc
click 提取 328 64
answer 请输入你要提取的页数 3
answer 从第几页数起： 0
wait_for 60 "three requests" sh -c "[ \$(grep -c '^GET ' '$work/requests') -ge 3 ]"
sleep 2
xwd -root -silent | convert xwd:- "$build/check-windows-exe.png"

step "saving"
click 保存 432 64
answer 信息：
wait_for 30 "the file manager on the folder" xdotool search --onlyvisible --name '^velunar check$'

step "comparing what the server got and what the file holds"
python3 - "$work/requests" "$folder/tieba.txt" "$port" <<'EOF'
import sys
requests, saved, port = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), sys.argv[3]
heads = b"".join(
    b"GET /f?kw=abc&pn=%s HTTP/1.0\r\nHost: 127.0.0.1:%s\r\n"
    b"User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\nAccept: */*\r\n\r\n"
    % (pn, port.encode()) for pn in (b"0", b"50", b"100"))
text = " @A @B @C @D\r\n @E @音乐 @F @😀小明 @G".encode("gb18030")
if requests != heads:
    sys.exit("requests differ:\n%r\nexpected:\n%r" % (requests, heads))
if saved != text:
    sys.exit("tieba.txt differs: %r, expected %r" % (saved, text))
EOF

step "starting again: the box holds the file"
xdotool windowactivate --sync "$window" key Escape
wait_for 30 "the window to close" sh -c "! xdotool search --onlyvisible --name '^Velunar\$'"
start_program
mv "$folder/tieba.txt" "$work/tieba.first"
click 保存 432 64
# The file is gone since the program read it, so 保存 asks first: Shift+Tab reaches 覆盖.
wait_for 30 "the question before overwriting" xdotool search --onlyvisible --name '^信息：$'
sleep 0.5
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^信息：$' | head -1)" \
  key shift+Tab Return
sleep 2
answer 信息：
cmp "$folder/tieba.txt" "$work/tieba.first" || fail "the second save wrote other bytes"
xdotool windowactivate --sync "$window" key Escape

echo "check passed (screenshot: ${build#"$project"/}/check-windows-exe.png)"
