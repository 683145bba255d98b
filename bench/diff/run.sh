#!/usr/bin/env bash
# The change report timed as a user runs it, beside the tools users reach for: `tabulon-cli diff`
# on two generated versions, saved as csv and as xlsx; DuckDB (npm @duckdb/node-api) with the
# job written in SQL; pandas (merge and DataFrame.compare); and daff, the common table-diff
# library (npm), at DAFF_ROWS because it holds both tables and its diff as JavaScript objects.
# Prints wall seconds, processor seconds and peak memory of each, and checks that every tool found
# the same differences as ours.
#
#   bench/diff/run.sh [BUILD_DIR] [ROWS] [DAFF_ROWS] [RUNS]
#       (defaults: build, 1000000, 100000, 1; with RUNS > 1 each figure is the median)
# Installs what it needs and is missing: Debian python3-pandas (apt-get, as root), npm
# @duckdb/node-api and daff (into this folder).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rows=${2:-1000000}
daff_rows=${3:-100000}
runs=${4:-1}
cli=$build/tabulon-cli
python=/usr/bin/python3
if [[ ! -x $cli ]]; then
  echo "run.sh: $cli is missing; build tabulon-cli" >&2
  exit 1
fi
"$python" -c 'import pandas' 2>/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends python3-pandas >/dev/null
if [[ ! -d $here/node_modules/@duckdb/node-api || ! -d $here/node_modules/daff ]]; then
  (cd "$here" && npm install --no-audit --no-fund --no-save @duckdb/node-api daff >/dev/null)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A samples

# sample NAME COMMAND...: runs the command once and keeps its wall seconds, peak resident memory
# in kilobytes and processor seconds (user plus system).
sample() {
  local name=$1 t m u s
  shift
  /usr/bin/time -o "$work/time" -f '%e %M %U %S' "$@" > "$work/stdout" 2> "$work/stderr" || {
    echo "failed: $*" >&2; cat "$work/stdout" "$work/stderr" >&2; exit 1; }
  read -r t m u s < "$work/time"
  samples[$name]+="$t $m $(echo "$u + $s" | bc) "$'\n'
}
median_of() { awk -v c="$2" '{print $c}' <<< "${samples[$1]}" | sed '/^$/d' | sort -g | sed -n "$(((runs + 1) / 2))p"; }

# bench SIZE: generates two versions of SIZE rows and runs each tool RUNS times, round by round.
bench() {
  local size=$1 dir=$work/$1
  shift
  mkdir -p "$dir"
  "$python" "$here/generate.py" "$size" "$dir"
  for ((r = 0; r < runs; r++)); do
    for tool in "$@"; do
      rm -f "$dir/$tool".*
      case $tool in
        tabulon-csv) sample "$tool" "$cli" diff --header --key 编号 "$dir/old.csv" "$dir/new.csv" "$dir/$tool.csv" ;;
        tabulon-xlsx) sample "$tool" "$cli" diff --header --key 编号 "$dir/old.csv" "$dir/new.csv" "$dir/$tool.xlsx" ;;
        duckdb) sample "$tool" node "$here/duckdb_diff.mjs" "$dir/old.csv" "$dir/new.csv" 编号 "$dir/$tool.csv" ;;
        pandas) sample "$tool" "$python" "$here/pandas_diff.py" "$dir/old.csv" "$dir/new.csv" 编号 "$dir/$tool.csv" ;;
        daff) sample "$tool" node "$here/daff_diff.mjs" "$dir/old.csv" "$dir/new.csv" 编号 "$dir/$tool.csv" ;;
      esac
    done
  done
  echo "$size rows x 8 columns per version:"
  local base
  base=$(median_of "$1" 1)
  for tool in "$@"; do
    printf '  %-13s %7.2f s wall (%.2fx ours), %7.2f s cpu, peak %7d KB\n' "$tool" \
      "$(median_of "$tool" 1)" "$(echo "$(median_of "$tool" 1) / $base" | bc -l)" \
      "$(median_of "$tool" 3)" "$(median_of "$tool" 2)"
    unset "samples[$tool]"
  done
  local others=()
  for tool in "$@"; do
    [[ $tool == tabulon-* ]] || others+=("$dir/$tool.csv")
  done
  "$python" "$here/same_differences.py" "$dir/tabulon-csv.csv" "${others[@]}"
  rm -rf "$dir"
}

echo "change report; load average $(cut -d' ' -f1 /proc/loadavg), $(nproc) cores, $runs run(s) per figure"
bench "$rows" tabulon-csv tabulon-xlsx duckdb pandas
bench "$daff_rows" tabulon-csv duckdb pandas daff
