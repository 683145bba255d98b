#!/bin/sh
# Builds and runs the Excel writer benchmark against an existing build folder, then writes the
# same table with openpyxl (write-only mode, its fastest) and, when the npm package xlsx is found
# (tests/node_modules or SHEETJS_MODULES), with SheetJS, for comparison.
# Usage: bench/excel/run_write_bench.sh [BUILD_DIR] [ROWS]
set -e
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=${1:-$source_dir/build}
rows=${2:-100000}
out=$(mktemp -d /tmp/tabulon-bench-XXXXXX)
cmake --build "$build" --target tabulon_formats >/dev/null
g++ -std=c++20 -O2 -I"$source_dir/src" "$here/excel_write_bench.cpp" "$build/libtabulon_formats.a" \
    $(pkg-config --libs libzip expat freexl) -o "$out/excel_write_bench"
/usr/bin/time -f "peak memory %M KB" "$out/excel_write_bench" "$out" "$rows"
/usr/bin/time -f "peak memory %M KB" /usr/bin/python3 "$here/openpyxl_write.py" "$out/openpyxl.xlsx" "$rows"
modules=${SHEETJS_MODULES:-$source_dir/tests/node_modules}
if [ -d "$modules/xlsx" ]; then
    /usr/bin/time -f "peak memory %M KB" node "$here/sheetjs_write.js" "$out/sheetjs.xlsx" "$rows" "$modules"
fi
rm -rf "$out"
