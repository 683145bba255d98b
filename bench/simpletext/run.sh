#!/usr/bin/env bash
# Times the simple text page's routines against coreutils pipelines on two generated lists
# (half of each drawn from values both share, with repeats), and prints a table.
#
#   bench/simpletext/run.sh [BUILD_DIR] [LINES]      (defaults: build, 1000000)
#   REPEAT=n   runs every command n times and keeps the best times (default 3)
#
# Times are wall seconds and CPU seconds (user + system, all processes and threads of the
# command). "routine" is the time inside the routine alone; "process" is the whole
# simpletext_bench run (reading both files, turning LF into CR LF as a box holds them, the
# routine, writing the result), timed exactly like the pipelines. A pipeline counts when it gives
# the same lines as the routine: "exact" (same order) or "reordered" (same lines and repeats in
# another order). Ratio = pipeline time / process time, wall and CPU. Pipelines that sort both
# files sort them side by side (background jobs), and wait for them so their CPU time counts.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
lines=${2:-1000000}
repeat=${REPEAT:-3}
bench=$build/bench/simpletext/simpletext_bench
if [[ ! -x $bench ]]; then
  echo "run.sh: $bench is missing; build it with: cmake --build $build --target simpletext_bench" >&2
  exit 1
fi

export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bench" generate . "$lines"

# best_time COMMAND: runs COMMAND (stdout to out.txt) $repeat times; prints "wall cpu", each the
# best of the runs.
best_time() {
  local wall=99999 cpu=99999 r
  for ((r = 0; r < repeat; r++)); do
    TIMEFORMAT='%R %U %S'
    { time bash -c "$1" > out.txt 2> /dev/null; } 2> time.txt
    read -r w u s < time.txt
    wall=$(awk -v a="$wall" -v b="$w" 'BEGIN { print (b < a ? b : a) }')
    cpu=$(awk -v a="$cpu" -v b="$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }')" 'BEGIN { print (b < a ? b : a) }')
  done
  echo "$wall $cpu"
}

# routine_time OPERATION: best "wall cpu" the routine itself reports.
routine_time() {
  local wall=99999 cpu=99999 r w c
  for ((r = 0; r < repeat; r++)); do
    read -r w c < <("$bench" "$1" . ours.txt)
    wall=$(awk -v a="$wall" -v b="$w" 'BEGIN { print (b < a ? b : a) }')
    cpu=$(awk -v a="$cpu" -v b="$c" 'BEGIN { print (b < a ? b : a) }')
  done
  echo "$wall $cpu"
}

same_lines() {
  if cmp -s out.txt ours.txt; then echo exact
  elif cmp -s <(sort out.txt) <(sort ours.txt); then echo reordered
  else echo different; fi
}

row() {  # label wall cpu [same] [ratio]
  printf '  %-66s %7.3f %7.3f  %-9s %s\n' "$1" "$2" "$3" "${4:-}" "${5:-}"
}

ratios() {  # pipeline-wall pipeline-cpu process-wall process-cpu
  awk -v pw="$1" -v pc="$2" -v ow="$3" -v oc="$4" 'BEGIN { printf "%5.1fx %5.1fx", pw / ow, pc / oc }'
}

declare -A pipelines=(
  [common.1]="awk 'NR==FNR{c[\$0]++;next} (\$0 in c){n=c[\$0];for(i=0;i<n;i++)print}' b.txt a.txt"
  [common.2]="sort a.txt > sa & sort b.txt > sb & wait; join -t \$'\\x01' sa sb"
  [common.3]="sort a.txt > sa & sort b.txt > sb & wait; comm -12 sa sb"
  [a_without_b.1]="grep -Fxvf b.txt a.txt"
  [a_without_b.2]="awk 'NR==FNR{s[\$0];next} !(\$0 in s)' b.txt a.txt"
  [a_without_b.3]="sort a.txt > sa & sort -u b.txt > sb & wait; join -v 1 -t \$'\\x01' sa sb"
  [b_without_a.1]="grep -Fxvf a.txt b.txt"
  [b_without_a.2]="awk 'NR==FNR{s[\$0];next} !(\$0 in s)' a.txt b.txt"
  [b_without_a.3]="sort -u a.txt > sa & sort b.txt > sb & wait; join -v 2 -t \$'\\x01' sa sb"
  [merge.1]="grep -Fxvf a.txt b.txt; cat a.txt"
  [merge.2]="awk 'NR==FNR{s[\$0];next} !(\$0 in s)' a.txt b.txt; cat a.txt"
  [merge.3]="sort -u a.txt > sa & sort b.txt > sb & wait; join -v 2 -t \$'\\x01' sa sb; cat a.txt"
  [unique_a.1]="awk '!seen[\$0]++' a.txt"
  [unique_a.2]="cat -n a.txt | sort -t\$'\\t' -k2 -s -u | sort -n | cut -f2-"
  [unique_a.3]="sort -u a.txt"
)
declare -A captions=(
  [common]="取AB共有数 common lines"
  [a_without_b]="取A中不含B数 A without B"
  [b_without_a]="取B中不含A数 B without A"
  [merge]="合并AB merge"
  [unique_a]="剔除表A重复行 repeated lines"
)

echo "simple text page: $lines lines in each box, best of $repeat; seconds: wall cpu"
summary=()
for op in common a_without_b b_without_a merge unique_a; do
  read -r routine_wall routine_cpu < <(routine_time "$op")
  read -r process_wall process_cpu < <(best_time "$bench $op . ours.txt")
  echo
  echo "${captions[$op]}: $(wc -l < ours.txt) result lines"
  row "routine" "$routine_wall" "$routine_cpu"
  row "process: simpletext_bench $op" "$process_wall" "$process_cpu"
  fastest_wall="" fastest_cpu=""
  for k in 1 2 3; do
    command=${pipelines[$op.$k]}
    read -r wall cpu < <(best_time "$command")
    same=$(same_lines)
    row "$command" "$wall" "$cpu" "$same" "$(ratios "$wall" "$cpu" "$process_wall" "$process_cpu")"
    [[ $same == different ]] && continue
    if [[ -z $fastest_wall ]] || awk -v a="$wall" -v b="$fastest_wall" 'BEGIN { exit !(a < b) }'; then fastest_wall=$wall; fi
    if [[ -z $fastest_cpu ]] || awk -v a="$cpu" -v b="$fastest_cpu" 'BEGIN { exit !(a < b) }'; then fastest_cpu=$cpu; fi
  done
  summary+=("$(printf '%-30s %7.3f %7.3f   %7.3f %7.3f   %7.3f %7.3f   %s' "${captions[$op]}" \
    "$routine_wall" "$routine_cpu" "$process_wall" "$process_cpu" "$fastest_wall" "$fastest_cpu" \
    "$(ratios "$fastest_wall" "$fastest_cpu" "$process_wall" "$process_cpu")")")
done

echo
read -r wall cpu < <(routine_time read_box)
printf 'to_windows_box_text on box A: %.3f s wall, %.3f s cpu\n' "$wall" "$cpu"
echo
echo "summary: seconds (wall cpu) of the routine, the whole process, the fastest coreutils pipeline"
echo "giving the same lines; ratio = that pipeline / the process (wall, cpu)"
printf '  %s\n' "${summary[@]}"
