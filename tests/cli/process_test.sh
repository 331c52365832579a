#!/bin/sh
# Runs the built velunar-cli as a process. Its settings name the real forum, so only what
# makes no request runs here (a harvest is tested in process against a loopback forum):
# the exit codes, the bytes on standard output and error (UTF-8; CR LF on Windows when
# redirected), a Chinese option, forum name and path through the system's arguments, and
# the results file, which is the one the window of the same build keeps beside itself.
# Usage: process_test.sh linux|windows PROGRAM WINDOW_PROGRAM [RUNNER...]
set -eu
system=$1
program=$2
window=$3
shift 3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Wine turns the arguments into UTF-16 by the locale's character set.
export LC_ALL=C.UTF-8
nl='\n'
where=$dir
if [ "$system" = windows ]; then
  nl='\r\n'
  where=Z:$dir
fi
mkdir "$dir/目录"

failures=0
# check CODE EXPECTED_STDOUT EXPECTED_FIRST_LINE_OF_STDERR ARGS...: the texts in printf
# form, with $nl for each line end; "-" leaves standard output unchecked, "" standard
# error (which must then stay empty).
check() {
  code=$1 out=$2 err=$3
  shift 3
  status=0
  "$@" >"$dir/out" 2>"$dir/err" </dev/null || status=$?
  # Every path run here prints a message, so exit 1 with no output at all is wine failing
  # to start the program (seen once on a new prefix with other tests running): once more.
  if [ "$system" = windows ] && [ "$status" = 1 ] && [ ! -s "$dir/out" ] && [ ! -s "$dir/err" ]; then
    status=0
    "$@" >"$dir/out" 2>"$dir/err" </dev/null || status=$?
  fi
  printf "$out" >"$dir/out.expected"
  printf "$err" >"$dir/err.expected"
  head -n 1 "$dir/err" >"$dir/err.first"
  if [ "$status" != "$code" ] ||
    { [ "$out" != - ] && ! cmp -s "$dir/out" "$dir/out.expected"; } ||
    { [ -n "$err" ] && ! cmp -s "$dir/err.first" "$dir/err.expected"; } ||
    { [ -z "$err" ] && [ -s "$dir/err" ]; }; then
    echo "FAILED: $* (exit $status, expected $code)"
    echo "stdout:" && od -c "$dir/out" | head -n 5
    echo "stderr:" && od -c "$dir/err" | head -n 5
    failures=$((failures + 1))
  fi
}

version=$(sed -n 's/^project(Velunar VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
check 0 "velunar-cli $version$nl" "" "$@" "$program" --version
check 0 - "" "$@" "$program" --help
grep -q "用法：velunar-cli harvest 吧名 --pages 页数" "$dir/out" ||
  { echo "FAILED: --help does not show the usage"; failures=$((failures + 1)); }
results=$(cd "$(dirname "$window")" && pwd)/tieba.txt
if [ "$system" = windows ]; then results=Z:$(printf '%s' "$results" | tr / '\\'); fi
tr -d '\r' <"$dir/out" | grep -qxF "结果文件：$results" || {
  echo "FAILED: --help does not name the window's results file $results:"
  tail -n 1 "$dir/out"
  failures=$((failures + 1))
}
check 2 "" "velunar-cli：缺少命令$nl" "$@" "$program"
check 2 "" "velunar-cli：--pages 要一个从1起的整数，不是 \"0\"$nl" \
  "$@" "$program" harvest 音乐 --pages 0
check 2 "" "velunar-cli：--start 要一个32位的整数，不是 \"4294967296\"$nl" \
  "$@" "$program" harvest 音乐 --pages 1 --start 4294967296
check 2 "" "velunar-cli：不认识的选项 \"--页数\"$nl" "$@" "$program" harvest 音乐 --页数 3
check 2 "" "velunar-cli：多余的参数 \"贴吧\"$nl" "$@" "$program" harvest 音乐 贴吧 --pages 1
# A folder where the file should be: it cannot be read, and nothing is asked of the forum.
check 3 "" "读取失败：$where/目录$nl" "$@" "$program" harvest 音乐 --pages 1 --file "$where/目录"

check 2 "" "velunar-cli：吧名是空的$nl" "$@" "$program" harvest "" --pages 1
check 2 "" "velunar-cli：--file 是空的$nl" "$@" "$program" harvest 音乐 --pages 1 --file ""
check 2 "" "velunar-cli：多余的参数 \"extra\"$nl" "$@" "$program" --version extra
# A file with a zero byte is not read whole: nothing is asked, and it stays as it is.
printf ' @A\000 @B' >"$dir/zero.txt"
check 3 "" "只读到了一部分：$where/zero.txt$nl" "$@" "$program" harvest 音乐 --pages 1 --file "$where/zero.txt"
printf ' @A\000 @B' | cmp -s - "$dir/zero.txt" ||
  { echo "FAILED: the file with a zero byte was changed"; failures=$((failures + 1)); }
# A FIFO with no writer is refused at once, not waited on.
mkfifo "$dir/fifo"
check 3 "" "读取失败：$where/fifo$nl" timeout 60 "$@" "$program" harvest 音乐 --pages 1 --file "$where/fifo"
# Standard output that takes nothing is an error.
if [ -w /dev/full ]; then
  status=0
  "$@" "$program" --version >/dev/full 2>"$dir/err" || status=$?
  if [ "$status" != 3 ] || ! grep -q "写不了标准输出：" "$dir/err"; then
    echo "FAILED: --version into a full device (exit $status)" && od -c "$dir/err" | head -n 5
    failures=$((failures + 1))
  fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "velunar-cli process cases passed"
