#!/usr/bin/env bash
# The change report timed as a user runs it: `tabulon-cli diff` on two generated versions, saved
# as csv and as xlsx, with the wall and CPU seconds and the peak memory of each run.
#
#   bench/diff/run.sh [BUILD_DIR] [ROWS]     (defaults: build, 1000000)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rows=${2:-1000000}
cli=$build/tabulon-cli
if [[ ! -x $cli ]]; then
  echo "run.sh: $cli is missing; build tabulon-cli" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/generate.py" "$rows" "$work"

echo "change report, $rows rows x 8 columns per version; load average $(cut -d' ' -f1 /proc/loadavg)"
for target in report.csv report.xlsx; do
  /usr/bin/time -f "  $target: %e s wall, %U s user, %S s system, peak %M KB" \
    "$cli" diff --header --key 编号 "$work/old.csv" "$work/new.csv" "$work/$target" 2>&1 | sed 's/^新增/  新增/'
done
