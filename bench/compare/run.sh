#!/usr/bin/env bash
# The comparison road timed through the routines (compare_bench) and the same jobs through
# `tabulon-cli sql` (one process per statement, as a script would run them), with the longest
# time between two progress reports of the routines.
#
#   bench/compare/run.sh [BUILD_DIR] [CSV_ROWS] [XLSX_ROWS]     (defaults: build, 1000000, 100000)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
csv_rows=${2:-1000000}
xlsx_rows=${3:-100000}
bench=$build/bench/compare/compare_bench
cli=$build/tabulon-cli
for program in "$bench" "$cli"; do
  if [[ ! -x $program ]]; then
    echo "run.sh: $program is missing; build compare_bench and tabulon-cli" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# timed LABEL COMMAND...: runs the command, prints its wall seconds.
timed() {
  local label=$1 start end
  shift
  start=$(date +%s.%N)
  "$@" > /dev/null
  end=$(date +%s.%N)
  printf '  %-44s %8.2f s\n' "$label" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
}

# The same statements the routines run, through tabulon-cli sql on a database of its own.
cli_road() {  # kind dir comparisons...
  local kind=$1 dir=$2 db=$2/cli/结果表.mdb
  shift 2
  mkdir -p "$dir/cli"
  rm -f "$db"
  if [[ $kind == csv ]]; then
    timed "cli: import 表一" "$cli" sql "$db" "SELECT * INTO 表一 FROM [Text;FMT=Delimited;DATABASE=$dir/].[a.csv]"
    timed "cli: import 表二" "$cli" sql "$db" "SELECT * INTO 表二 FROM [Text;FMT=Delimited;DATABASE=$dir/].[b.csv]"
  else
    timed "cli: import 表一" "$cli" sql "$db" "SELECT * INTO 表一 FROM [Excel 12.0;HDR=NO;IMEX=1;DATABASE=$dir/a.xlsx].[Sheet1\$] "
    timed "cli: import 表二" "$cli" sql "$db" "SELECT * INTO 表二 FROM [Excel 12.0;HDR=NO;IMEX=1;DATABASE=$dir/b.xlsx].[Sheet1\$] "
  fi
  timed "cli: create index idx1, idx2" "$cli" sql "$db" "create index idx1 on 表一(F1)" "create index idx2 on 表二(F1)"
  local c
  for c in "$@"; do
    case $c in
      common) sel="select 表一.F1,表一.F2,表二.F3 into 表一表二共有数 from 表一,表二 where ([表一]![F1]=[表二]![F1])"; r=表一表二共有数 ;;
      one) sel="select 表一.F1,表一.F2,表一.F3 into 表一中不含表二数 from 表一 where ([表一]![F1] not in ( select [表二]![F1] from 表二 where ([表一]![F1]=[表二]![F1])))"; r=表一中不含表二数 ;;
      two) sel="select 表二.F1,表二.F2,表二.F3 into 表二中不含表一数 from 表二 where ([表二]![F1] not in ( select [表一]![F1] from 表一 where ([表一]![F1]=[表二]![F1])))"; r=表二中不含表一数 ;;
    esac
    if [[ $kind == csv ]]; then
      out="SELECT * INTO [Text;DATABASE=$dir/cli/].$r.csv FROM  $r"
    else
      out="SELECT * INTO   [Excel 12.0;DATABASE=$dir/cli/$r.xlsx].[$r] FROM $r"
      "$cli" blank xlsx "$dir/cli/$r.xlsx"
    fi
    timed "cli: $r (compare, save)" "$cli" sql "$db" "$sel" "$out"
  done
}

echo "comparison road, $csv_rows csv rows x 6 columns per table; load average $(cut -d' ' -f1 /proc/loadavg)"
"$bench" generate-csv "$work" "$csv_rows"
"$bench" csv "$work" | sed 's/^/  routines: /'
cli_road csv "$work" common one two
echo
echo "xlsx road, $xlsx_rows rows per workbook"
rm -f "$work"/*.csv "$work"/schema.ini
"$bench" generate-xlsx "$work" "$xlsx_rows"
"$bench" xlsx "$work" | sed 's/^/  routines: /'
cli_road xlsx "$work" common
