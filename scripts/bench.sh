#!/usr/bin/env bash
# Installs what is missing, builds Velunar's benchmarks (the preset "bench": Release, in
# build-bench/) and runs them all in one go. Each prints "ratio NAME VALUE goal <= GOAL"
# (figures for reading only have no goal); the last line counts the goals met and missed.
# Exits 0 either way.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake --preset bench
cmake --build --preset bench --parallel "$(nproc)"
QT_QPA_PLATFORM=offscreen build-bench/bench/velunar_bench
