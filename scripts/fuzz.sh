#!/usr/bin/env bash
# Builds the fuzz targets in fuzz/ (in build-fuzz/) with clang, libFuzzer, ASan and UBSan, runs each for
# SECONDS on a fresh copy of its seed corpus, and prints one line per target:
#   fuzz NAME RUNS crashes=K
# Exits non-zero when any target finds a crash, a leak, a time-out or runs out of memory;
# the inputs and logs stay in build-fuzz/runs/NAME/.
# Usage: scripts/fuzz.sh [SECONDS [NAME...]] (default: 60 seconds, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
dir=build-fuzz
fixture=../shared/fixtures/tieba-forum-page-utf8.html

scripts/bootstrap.sh clang libclang-rt-14-dev >&2

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in fuzz/*_fuzzer.cpp; do
    names+=("$(basename "$source" _fuzzer.cpp)")
  done
fi
for name in "${names[@]}"; do
  if [ ! -f "fuzz/${name}_fuzzer.cpp" ]; then
    echo "No fuzz target $name (fuzz/${name}_fuzzer.cpp)" >&2
    exit 2
  fi
done

# The preset "fuzz": coverage instrumentation goes into the libraries too, so the fuzzer
# sees their branches.
mkdir -p "$dir"
if ! { cmake --preset fuzz &&
       cmake --build --preset fuzz --parallel "$(nproc)" --target "${names[@]/#/fuzz_}"; } \
     >"$dir/build.log" 2>&1; then
  cat "$dir/build.log" >&2
  exit 1
fi

failed=0
for name in "${names[@]}"; do
  work="$dir/runs/$name"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  cp fuzz/corpus/"$name"/* "$work/corpus/"
  # The page search also starts from the real page when it is there, declared UTF-8 by
  # the input's first byte.
  if [ "$name" = page_items ] && [ -f "$fixture" ]; then
    { printf '\001'; cat "$fixture"; } >"$work/corpus/real-page"
  fi
  status=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$dir/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" >"$work/log.txt" 2>&1 ||
    status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -n 1)
  findings=$(find "$work" -maxdepth 1 -type f \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  # A failure without an input left behind (e.g. in start-up) still counts as one.
  [ "$status" -ne 0 ] && [ "$findings" -eq 0 ] && findings=1
  echo "fuzz $name ${runs:-0} crashes=$findings"
  [ "$findings" -eq 0 ] || failed=1
done
exit "$failed"
