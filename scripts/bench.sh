#!/usr/bin/env bash
# Installs what is missing, builds Velunar's benchmarks (Release, in build-bench/) and runs
# them all in one go. Each prints "ratio NAME VALUE goal <= GOAL" (figures for reading only
# have no goal); the last line counts the goals met and missed. Exits 0 either way.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELUNAR_BUILD_TESTS=OFF -DVELUNAR_BUILD_BENCH=ON
cmake --build build-bench --target velunar_bench -j "$(nproc)"
QT_QPA_PLATFORM=offscreen build-bench/bench/velunar_bench
