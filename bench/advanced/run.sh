#!/bin/sh
# Advanced query over three loaded tables of ROWS rows each (default 300,000) with a two-row
# condition, exported to csv; and the same positional join and filter in DuckDB in the same run.
# Usage: bench/advanced/run.sh [build-dir] [rows]      (not part of ctest)
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
rows=${2:-300000}
cmake --build "$build" --target advanced_bench >/dev/null
if [ ! -d "$here/node_modules/@duckdb/node-api" ]; then
  (cd "$here" && npm install --no-audit --no-fund --no-save @duckdb/node-api >/dev/null)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/advanced/advanced_bench" generate "$work" "$rows"
echo "input: 3 tables x $rows rows x 3 columns"
"$build/bench/advanced/advanced_bench" run "$work"
node "$here/duckdb_query.mjs" "$work"
echo "result rows: tabulon $(($(wc -l < "$work/out.csv") - 1)), duckdb $(($(wc -l < "$work/duck_out.csv") - 1))"
