#!/usr/bin/env bash
# Writes a generated table (ROWS rows x 6 columns: Long, Text, Double, Date/Time, Currency,
# Yes/No) to a new .mdb through the Access driver and reads it back through libmdb; beside it
# the same table as csv through the Text driver (when the build has one) and mdb-export of the
# same file. Target: the .mdb write no slower than 1.5x the csv write.
#
#   bench/mdb/run.sh [BUILD_DIR] [ROWS]      (defaults: build, 1000000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rows=${2:-1000000}
bench=$build/bench/mdb/mdb_bench
if [[ ! -x $bench ]]; then
  echo "run.sh: $bench is missing; build it with: cmake --build $build --target mdb_bench" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" "$rows" "$work"
echo "mdb-count: $(mdb-count "$work/bench.mdb" 结果表 2>/dev/null || echo '?')"
