#!/usr/bin/env bash
# The million-row roads: each job the whole way a user goes (import both csv files, index the
# keys, the job, export csv) through tabulon-cli, DuckDB (npm @duckdb/node-api), the sqlite3
# shell, pandas and Miller, each result checked for the same rows; then the xlsx road (a
# workbook read and written) through tabulon-cli, SheetJS and ExcelJS's streaming reader.
# Prints wall seconds and peak memory of each, with the ratio to tabulon's time.
#
#   bench/road/run.sh [BUILD_DIR] [CSV_ROWS] [XLSX_ROWS] [RUNS]
#       (defaults: build, 1000000, 100000, 1; with RUNS > 1 each figure is the median)
# CHARSETS="utf8 gb18030 ascii" (the default) picks the data the csv roads run on, in turn.
# BASE_CLI=path/to/an/older/tabulon-cli adds its figures as "tabulon-cli before", to measure a
# change within one run.
# Installs what it needs and is missing: Debian miller and python3-pandas (apt-get, as root),
# npm @duckdb/node-api, xlsx and exceljs (into this folder).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
csv_rows=${2:-1000000}
xlsx_rows=${3:-100000}
runs=${4:-1}
cli=$build/tabulon-cli
python=/usr/bin/python3

install_missing() {
  local debian=()
  command -v mlr >/dev/null || debian+=(miller)
  "$python" -c 'import pandas' 2>/dev/null || debian+=(python3-pandas)
  if ((${#debian[@]})); then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${debian[@]}" >/dev/null
  fi
  if [[ ! -d $here/node_modules/@duckdb/node-api || ! -d $here/node_modules/xlsx || ! -d $here/node_modules/exceljs ]]; then
    (cd "$here" && npm install --no-audit --no-fund --no-save @duckdb/node-api xlsx exceljs >/dev/null)
  fi
}

median() { sort -g | sed -n "$(((runs + 1) / 2))p"; }

# Every tool runs once per round, the rounds one after another, so that a slow spell of a shared
# machine falls on all of them alike rather than on the runs of one.
declare -A samples

# sample NAME COMMAND...: runs the command once and keeps its wall seconds, its peak resident
# memory (the largest of the process and its children, in kilobytes) and its processor time
# (user plus system; on a busy machine the steadier figure; DuckDB spends it on both cores).
sample() {
  local name=$1 t m u s
  shift
  /usr/bin/time -o "$work/time" -f '%e %M %U %S' "$@" > "$work/stdout" 2> "$work/stderr" || {
    echo "failed: $*" >&2; cat "$work/stdout" "$work/stderr" >&2; exit 1; }
  read -r t m u s < "$work/time"
  samples[$name.t]+="$t "
  samples[$name.m]+="$m "
  samples[$name.c]+="$(awk -v a="$u" -v b="$s" 'BEGIN { print a + b }') "
}

# summary OUT_VAR NAME: OUT_VAR gets "seconds kilobytes cpu-seconds", the medians of NAME's runs.
summary() {
  local k values=()
  for k in t m c; do values+=("$(tr ' ' '\n' <<< "${samples[$2.$k]}" | grep . | median)"); done
  printf -v "$1" '%s %s %s' "${values[@]}"
}

# row LABEL "seconds kb cpu" "REFERENCE_SECONDS REFERENCE_KB REFERENCE_CPU"
row() {
  local t kb cpu rt rkb rcpu
  read -r t kb cpu <<< "$2"
  read -r rt rkb rcpu <<< "$3"
  printf '  %-20s %8.2f s %5.2fx   cpu %7.2f s %5.2fx   peak %6.0f MB\n' "$1" "$t" \
    "$(awk -v a="$t" -v b="$rt" 'BEGIN { print a / b }')" "$cpu" \
    "$(awk -v a="$cpu" -v b="$rcpu" 'BEGIN { print a / b }')" "$((kb / 1024))"
}

csv_job() {  # job label charset
  local job=$3.$1 label="$2, $3 data" d=$work/data/$3 ours clean base duck sql pan mil r
  local encoding=utf-8
  [[ $3 != gb18030 ]] || encoding=gb18030
  local out=$work/out
  for ((r = 0; r < runs; ++r)); do
    case ${job#*.} in
      one) sample "$job.ours" "$cli" compare --one-only --key1 F1 --key2 F1 "$d/a.csv" "$d/b.csv" "$out/tabulon_$job.csv" ;;
      common) sample "$job.ours" "$cli" compare --common --key1 F1 --key2 F1 "$d/a.csv" "$d/b.csv" "$out/tabulon_$job.csv" ;;
      first) sample "$job.ours" "$cli" dedupe --field F1 "$d/a.csv" "$out/tabulon_$job.csv" ;;
    esac
    # The same job with the key clean-up ticked (blanks at both ends, full-width forms).
    case ${job#*.} in
      one) sample "$job.clean" "$cli" compare --one-only --trim --width --key1 F1 --key2 F1 "$d/a.csv" "$d/b.csv" "$out/cleaned_$job.csv" ;;
      common) sample "$job.clean" "$cli" compare --common --trim --width --key1 F1 --key2 F1 "$d/a.csv" "$d/b.csv" "$out/cleaned_$job.csv" ;;
      first) sample "$job.clean" "$cli" dedupe --trim --width --field F1 "$d/a.csv" "$out/cleaned_$job.csv" ;;
    esac
    if [[ -n ${BASE_CLI:-} ]]; then
      case ${job#*.} in
        one) sample "$job.base" "$BASE_CLI" compare --one-only --key1 F1 --key2 F1 "$d/a.csv" "$d/b.csv" "$out/before_$job.csv" ;;
        common) sample "$job.base" "$BASE_CLI" compare --common --key1 F1 --key2 F1 "$d/a.csv" "$d/b.csv" "$out/before_$job.csv" ;;
        first) sample "$job.base" "$BASE_CLI" dedupe --field F1 "$d/a.csv" "$out/before_$job.csv" ;;
      esac
    fi
    if [[ $encoding == gb18030 ]]; then
      # DuckDB reads UTF-8 only: its users convert the files first, and so does its road.
      sample "$job.duck" bash -c 'mkdir -p "$3" && iconv -f gb18030 -t utf-8 "$1/a.csv" > "$3/a.csv" &&
        iconv -f gb18030 -t utf-8 "$1/b.csv" > "$3/b.csv" && node "$4" "$5" "$3" "$2"' _ \
        "$d" "$out/duckdb_$job.csv" "$work/utf8" "$here/duckdb_road.mjs" "$1"
      rm -rf "$work/utf8"
    else
      sample "$job.duck" node "$here/duckdb_road.mjs" "$1" "$d" "$out/duckdb_$job.csv"
    fi
    sample "$job.sql" "$here/sqlite_road.sh" "$1" "$d" "$out/sqlite3_$job.csv"
    sample "$job.pan" "$python" "$here/pandas_road.py" "$1" "$d" "$out/pandas_$job.csv" "$encoding"
    sample "$job.mil" "$here/miller_road.sh" "$1" "$d" "$out/miller_$job.csv"
  done
  summary ours "$job.ours"
  summary clean "$job.clean"
  [[ -z ${BASE_CLI:-} ]] || summary base "$job.base"
  summary duck "$job.duck"
  summary sql "$job.sql"
  summary pan "$job.pan"
  summary mil "$job.mil"
  echo "$label (wall time and processor time, each with its ratio to tabulon-cli's)"
  row "tabulon-cli" "$ours" "$ours"
  row "  --trim --width" "$clean" "$ours"
  [[ -z ${BASE_CLI:-} ]] || row "tabulon-cli before" "$base" "$ours"
  row "DuckDB" "$duck" "$ours"
  row "sqlite3 shell" "$sql" "$ours"
  row "pandas" "$pan" "$ours"
  row "Miller" "$mil" "$ours"
  local results=("$out"/{tabulon,cleaned,duckdb,sqlite3,pandas,miller}_"$job".csv)
  [[ -z ${BASE_CLI:-} ]] || results+=("$out/before_$job.csv")
  "$python" "$here/same_rows.py" "${results[@]}" | sed 's/^/    /'
}

xlsx_road() {
  local d=$work/data out=$work/out ours base sheetjs exceljs r
  node "$here/xlsx_road.mjs" make "$d/xlsx_source.csv" "$d/in.xlsx"
  for ((r = 0; r < runs; ++r)); do
    sample xlsx.ours "$here/tabulon_xlsx_road.sh" "$cli" "$d/in.xlsx" "$out/tabulon.xlsx"
    [[ -z ${BASE_CLI:-} ]] || sample xlsx.base "$here/tabulon_xlsx_road.sh" "$BASE_CLI" "$d/in.xlsx" "$out/before.xlsx"
    sample xlsx.sheetjs node "$here/xlsx_road.mjs" sheetjs "$d/in.xlsx" "$out/sheetjs.xlsx"
    sample xlsx.exceljs node "$here/xlsx_road.mjs" exceljs "$d/in.xlsx" "$out/exceljs.xlsx"
  done
  summary ours xlsx.ours
  [[ -z ${BASE_CLI:-} ]] || summary base xlsx.base
  summary sheetjs xlsx.sheetjs
  summary exceljs xlsx.exceljs
  echo "xlsx road: $xlsx_rows rows x 6 columns read and written (ratios to tabulon-cli's)"
  row "tabulon-cli" "$ours" "$ours"
  [[ -z ${BASE_CLI:-} ]] || row "tabulon-cli before" "$base" "$ours"
  row "SheetJS" "$sheetjs" "$ours"
  row "ExcelJS (streaming)" "$exceljs" "$ours"
  local f
  for f in tabulon sheetjs exceljs; do node "$here/xlsx_road.mjs" rows "$out/$f.xlsx" > "$out/${f}_xlsx.csv"; done
  "$python" "$here/same_rows.py" "$d/xlsx_source.csv" "$out"/{tabulon,sheetjs,exceljs}_xlsx.csv | sed 's/^/    /'
}

if [[ ! -x $cli ]]; then
  echo "run.sh: $cli is missing; build tabulon-cli" >&2
  exit 1
fi
install_missing
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/out"
echo "roads of $csv_rows csv rows x 6 columns per file; runs $runs; load average $(cut -d' ' -f1 /proc/loadavg)"
for charset in ${CHARSETS:-utf8 gb18030 ascii}; do
  mkdir -p "$work/data/$charset"
  "$python" "$here/generate.py" "$work/data/$charset" "$csv_rows" 0 "$charset"
  csv_job one "table one without table two" "$charset"
  csv_job common "common rows (m x n)" "$charset"
  csv_job first "first record per key" "$charset"
  rm -rf "$work/data/$charset"
done
"$python" "$here/generate.py" "$work/data" 0 "$xlsx_rows"
xlsx_road
