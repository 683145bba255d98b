#!/usr/bin/env bash
# Both de-duplications on a ROWS-row csv-sourced table into csv, through the routines
# (dedupe_bench), beside the same statements through tabulon-cli sql on a copy of the same work
# database. The routines' figures include their file copy of the work database and the counting
# of the records they report; the cli figures are the bare statements.
#
#   bench/dedupe/run.sh [BUILD_DIR] [ROWS]      (defaults: build, 1000000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rows=${2:-1000000}
bench=$build/bench/dedupe/dedupe_bench
cli=$build/tabulon-cli
for exe in "$bench" "$cli"; do
  if [[ ! -x $exe ]]; then
    echo "run.sh: $exe is missing; build it with: cmake --build $build --target dedupe_bench tabulon-cli" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" "$rows" "$work"

now() { date +%s.%N; }
timed() {  # label, then the command
  local label=$1; shift
  local t0; t0=$(now)
  "$@" >/dev/null
  printf '%-34s %8.2f s\n' "$label" "$(echo "$(now) - $t0" | bc)"
}
cp "$work/结果表.mdb" "$work/cli-full.mdb"
timed "full records -> csv (cli sql)" "$cli" sql "$work/cli-full.mdb" \
  "select distinct * into [Text;DATABASE=$work/].cli_full.csv FROM  表一"
cp "$work/结果表.mdb" "$work/cli-field.mdb"
timed "field F2 -> csv (cli sql)" "$cli" sql "$work/cli-field.mdb" \
  "alter table 表一 add id int identity(1,1)" \
  "select min(ID) as ID into 临时1 from 表一 group by [F2]" \
  "select * into 去所选重复结果 from 表一 where ID in(select ID from 临时1)" \
  "alter table 去所选重复结果 drop column id" \
  "SELECT * INTO [Text;DATABASE=$work/].cli_field.csv FROM  去所选重复结果"
echo "lines: full $(wc -l < "$work/full.csv") / cli $(wc -l < "$work/cli_full.csv"); field $(wc -l < "$work/field.csv") / cli $(wc -l < "$work/cli_field.csv")"
