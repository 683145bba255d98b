#!/usr/bin/env bash
# The installed program as an ordinary user meets it: tests/app/installed_program.sh ROOT
# ROOT holds an unpacked package (ROOT/usr/bin/tabulon). Run as root, it makes ROOT read-only and
# runs the checks below as the user nobody, under Xvfb, with a fresh home folder:
#   - the program shows its window and writes nothing into its own folder;
#   - started with a csv file it imports it: the work database lies in the user's data folder,
#     which only that user may read;
#   - a second copy started meanwhile leaves the first one's work database alone and works in a
#     folder of its own;
#   - after both were killed (a crash), the next start deletes the work files they left.
set -euo pipefail
root="$(cd "$1" && pwd)"
program="$root/usr/bin/tabulon"

fail() { printf 'installed_program: %s\n' "$*" >&2; exit 1; }

if [[ "${2:-}" != --as-user ]]; then
  [[ -x "$program" ]] || fail "no program at $program"
  home="$(mktemp -d)"
  trap 'rm -rf "$home"; chmod -R u+w "$root"' EXIT
  chown nobody:nogroup "$home"
  chmod -R a-w "$root"
  # Xvfb run by an ordinary user cannot make the sockets' folder itself.
  mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
  install -d -m 700 -o nobody -g nogroup "$home/runtime"
  touch "$home/.started"
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" LANG=C.UTF-8 \
    xvfb-run -a -n $((200 + RANDOM % 500)) -s '-screen 0 1024x768x24' bash "${BASH_SOURCE[0]}" "$root" --as-user
  # Nothing was written into the install folder while the programs ran.
  changed="$(find "$root" -newer "$home/.started")"
  [[ -z "$changed" ]] || fail "files changed in the install folder: $changed"
  echo "installed_program: all checks passed"
  exit 0
fi

# From here on: the user nobody, on the Xvfb display.
data="$HOME/.local/share/Tabulon"
pids=()
trap 'for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done' EXIT

# Waits up to 60 s for a command to succeed.
wait_for() {
  for _ in $(seq 120); do
    if "$@"; then return 0; fi
    sleep 0.5
  done
  return 1
}
# The main window (its caption and designed size), and a message box of the program.
window_shown() { xwininfo -root -tree 2>/dev/null | grep -Eq '"Tabulon·V[0-9]+\.[0-9]+": \("tabulon" "Tabulon"\)  784x597'; }
message_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"Tabulon": ("tabulon" "Tabulon")'; }

# 1. Started plainly: its window (the first page) appears.
"$program" &
pids+=($!)
wait_for window_shown || fail "the program showed no window"
kill -9 "${pids[0]}"
wait "${pids[0]}" 2>/dev/null || true
pids=()
[[ "$(stat -c %a "$data")" == 700 ]] || fail "the data folder $data is readable by others"

# 2. Started with a csv file: it is imported, and the work database lies in the data folder (in
# the folder of the page that opened it).
printf '1,甲\n2,乙\n' >"$HOME/名单.csv"
"$program" "$HOME/名单.csv" &
pids+=($!)
work_database() { find "$data" -path "$data/副本*" -prune -o -name 结果表.mdb -size +0 -print | grep -q .; }
wait_for work_database || fail "no work database in $data: $(ls -AR "$data")"
# The busy window of the import carries the program's caption too, and on a loaded machine it may
# still be up: a message box stays until someone closes it, the busy window goes by itself.
wait_for eval "! message_shown" ||
  fail "the import of the csv file ended with a message: $(xwininfo -root -tree | grep Tabulon)"

# 3. A second copy meanwhile: it leaves the first one's work database alone.
"$program" &
pids+=($!)
wait_for test -e "$data/副本2/.tabulon-run.lock" || fail "the second copy took no folder of its own"
wait_for message_shown || fail "the second copy did not say that another copy is running"
work_database || fail "the second copy deleted the first one's work database"
[[ "$(stat -c %a "$data/副本2")" == 700 ]] || fail "the second copy's folder is readable by others"

# 4. Both crash; the next start deletes what they left behind.
for pid in "${pids[@]}"; do kill -9 "$pid"; wait "$pid" 2>/dev/null || true; done
pids=()
"$program" &
pids+=($!)
wait_for window_shown || fail "the program showed no window after a crash"
wait_for eval "! work_database" || fail "the work database of the crashed run was left: $(ls -AR "$data")"
