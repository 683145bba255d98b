#!/bin/sh
# Benchmark of the Text and dBASE drivers on a 1,000,000-row x 6-column csv, with the sqlite3
# shell's .import and .mode csv export of the same file in the same run for comparison.
# Usage: bench/text/run.sh [build-dir] [rows]      (not part of ctest)
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
rows=${2:-1000000}
cmake --build "$build" --target tabulon_engine tabulon_formats >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -I"$root/src" "$here/bench_text.cpp" -o "$work/bench_text" \
  "$build/libtabulon_engine.a" "$build/libtabulon_formats.a"
"$work/bench_text" generate "$work/data.csv" "$rows"
echo "input: $rows rows x 6 columns, $(du -m "$work/data.csv" | cut -f1) MB"
"$work/bench_text" import "$work" data.csv
"$work/bench_text" copy-csv "$work" data.csv copy.csv
"$work/bench_text" copy-dbf "$work" data.csv copy.dbf
rm -f "$work/copy.csv" "$work/copy.dbf"

sqlite_phase() {  # $1 label, $2 sql script
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/rss" sqlite3 "$work/work.db" < "$2" >/dev/null
  end=$(date +%s.%N)
  awk -v l="$1" -v s="$start" -v e="$end" -v r="$rows" -v m="$(cat "$work/rss")" \
    'BEGIN { printf "%-9s %8d rows %7.2f s %10.0f rows/s  peak RSS %6.1f MB\n", l, r, e-s, r/(e-s), m/1024 }'
}
printf 'PRAGMA journal_mode=MEMORY;\nPRAGMA synchronous=OFF;\n.mode csv\n.import %s t\n' \
  "$work/data.csv" > "$work/import.sql"
printf '.headers on\n.mode csv\n.once %s\nSELECT * FROM t;\n' "$work/sqlite_out.csv" \
  > "$work/export.sql"
if command -v sqlite3 >/dev/null; then
  sqlite_phase "sqlite3 .import" "$work/import.sql"
  sqlite_phase "sqlite3 csv out" "$work/export.sql"
fi
