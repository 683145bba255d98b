#!/usr/bin/env bash
# The engine benchmark: builds engine_bench (release build in bench/engine/build-bench unless
# BUILD_DIR is given), then runs it on two tables of ROWS rows (default 1,000,000), best of
# REPEAT runs (default 1). Data goes to a temporary folder that is removed afterwards.
#   bench/engine/run.sh [ROWS] [REPEAT]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD_DIR:-$here/bench/engine/build-bench}"
rows="${1:-1000000}"
repeat="${2:-1}"
command -v sqlite3 >/dev/null || { echo "the sqlite3 shell is needed (apt-get install sqlite3)" >&2; exit 1; }
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target engine_bench -j2 >/dev/null
data="$(mktemp -d /tmp/tabulon-bench-XXXXXX)"
trap 'rm -rf "$data"' EXIT
"$build/bench/engine/engine_bench" "$data" "$rows" "$repeat"
