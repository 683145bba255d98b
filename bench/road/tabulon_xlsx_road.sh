#!/usr/bin/env bash
# The xlsx road through tabulon-cli: the workbook's first sheet imported into a work database
# (as text, no header), then exported to a new workbook.
#   tabulon_xlsx_road.sh TABULON_CLI IN.xlsx OUT.xlsx
set -euo pipefail
cli=$1 in=$2 out=$3
db=$(mktemp -u /tmp/tabulon-road-XXXXXX.mdb)
trap 'rm -f "$db"' EXIT
rm -f "$out"
"$cli" blank xlsx "$out"
"$cli" sql "$db" "SELECT * INTO 表一 FROM [Excel 12.0;HDR=NO;IMEX=1;DATABASE=$in].[Sheet1\$]" \
  "SELECT * INTO [Excel 12.0;DATABASE=$out].[表一] FROM 表一" > /dev/null
