#!/usr/bin/env bash
# The road's jobs in Miller 6: the csv files without header lines (fields 1..6), the job, csv out.
#   miller_road.sh one|common|first DIR OUT
set -euo pipefail
job=$1 dir=$2 out=$3
mlr_csv=(mlr --csv --implicit-csv-header)
case $job in
  one) "${mlr_csv[@]}" join --np --ul -j 1 -f "$dir/a.csv" "$dir/b.csv" > "$out" ;;
  common) "${mlr_csv[@]}" join -j 1 --lp a_ --rp b_ -f "$dir/a.csv" "$dir/b.csv" > "$out" ;;
  first) "${mlr_csv[@]}" head -n 1 -g 1 "$dir/a.csv" > "$out" ;;
esac
