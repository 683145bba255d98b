#!/usr/bin/env bash
# The road's jobs by hand in the sqlite3 shell: both csv files imported into an in-memory
# database, tables whose key compares without letter case (as the engine's keys do), one index on
# table two's key where the job probes it, the job's query written out as csv.
#   sqlite_road.sh one|common|first DIR OUT
set -euo pipefail
job=$1 dir=$2 out=$3
table() {
  echo "CREATE TABLE $1 (F1 TEXT COLLATE NOCASE, F2 TEXT, F3 TEXT, F4 TEXT, F5 TEXT, F6 TEXT);"
  echo ".import $dir/$2 $1"
}
{
  echo ".mode csv"
  table a a.csv
  case $job in
    one)
      table b b.csv
      echo "CREATE INDEX ib ON b(F1);"
      echo ".headers on"
      echo ".output $out"
      echo "SELECT * FROM a WHERE NOT EXISTS (SELECT 1 FROM b WHERE b.F1 = a.F1);" ;;
    common)
      table b b.csv
      echo "CREATE INDEX ib ON b(F1);"
      echo ".headers on"
      echo ".output $out"
      echo "SELECT a.*, b.* FROM a JOIN b ON a.F1 = b.F1;" ;;
    first)
      echo ".headers on"
      echo ".output $out"
      echo "SELECT * FROM a WHERE rowid IN (SELECT min(rowid) FROM a GROUP BY F1);" ;;
  esac
} | sqlite3 -batch
