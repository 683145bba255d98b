#!/usr/bin/env bash
# Fills a target's working corpus with its seeds: seed_corpus.sh NAME CORPUS_DIR
# The seeds are the committed ones (fuzz/seeds/NAME), the matching test fixtures, and for the
# SQL target every statement of the engine's statement tests (tests/sql). Files already in the
# corpus stay (a corpus grows from run to run).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
name="$1" corpus="$2"
mkdir -p "$corpus"

copy_seeds() {
  local file
  for file in "$@"; do
    [[ -f "$file" ]] && cp -n "$file" "$corpus/seed-$(basename "$file")"
  done
  return 0
}

shopt -s nullglob
copy_seeds "$here/fuzz/seeds/$name"/*
case "$name" in
  xlsx) copy_seeds "$here/tests/fixtures/excel"/*.xlsx ;;
  xls) copy_seeds "$here/tests/fixtures/excel"/*.xls ;;
  mdb) copy_seeds "$here/tests/fixtures/mdb"/*.mdb ;;
  sql)
    # The line after "statement ..." or "query" is the statement.
    find "$here/tests/sql" -name '*.test' -print0 | sort -z | xargs -0 awk -v dir="$corpus" '
      taking { n++; printf "%s", $0 > (dir "/seed-statement-" n); close(dir "/seed-statement-" n) }
      { taking = /^(statement|query)/ }'
    ;;
esac
