#!/usr/bin/env bash
# How long the work goes on after 停止 is pressed, on ROWS rows (default 1,000,000): builds
# stop_bench (release build in bench/stop/build-bench unless BUILD_DIR is given) and runs it in a
# temporary folder that is removed afterwards.
#   bench/stop/run.sh [ROWS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD_DIR:-$here/bench/stop/build-bench}"
rows="${1:-1000000}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target stop_bench -j2 >/dev/null
data="$(mktemp -d /tmp/tabulon-stop-bench-XXXXXX)"
trap 'rm -rf "$data"' EXIT
"$build/bench/stop/stop_bench" "$data" "$rows"
