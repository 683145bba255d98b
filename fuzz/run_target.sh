#!/usr/bin/env bash
# Runs one fuzz target for a bounded time: run_target.sh FUZZER NAME SECONDS BUILD_DIR
# The working corpus (BUILD_DIR/fuzz-corpus/NAME) starts from the seeds (seed_corpus.sh) and
# grows from run to run; the kept regression inputs (fuzz/regressions/NAME) are read too. A
# crash, a hang (10 s on one input) or a memory blow-up (2 GB) stops the run with a failure and
# leaves the input in BUILD_DIR/fuzz-findings/NAME. The last lines give the executions done.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fuzzer="$1" name="$2" seconds="$3" build="$4"
corpus="$build/fuzz-corpus/$name"
findings="$build/fuzz-findings/$name"
mkdir -p "$corpus" "$findings"
bash "$here/fuzz/seed_corpus.sh" "$name" "$corpus"

options=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
         -artifact_prefix="$findings/")
[[ -f "$here/fuzz/dict/$name.dict" ]] && options+=(-dict="$here/fuzz/dict/$name.dict")
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:allocator_may_return_null=0"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:print_stacktrace=1:halt_on_error=1"
exec "$fuzzer" "${options[@]}" "$corpus" "$here/fuzz/regressions/$name"
