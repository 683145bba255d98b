#!/usr/bin/env bash
# The user guide's pictures, made by driving each road of the window under Xvfb with small files
# the walk-throughs write themselves:
#   tests/app/take_guide_pictures.sh [BUILD_DIR]          ->  docs/guide/images/*.png
#   tests/app/take_guide_pictures.sh --check BUILD_DIR    ->  BUILD_DIR/guide-images/*.png (ctest)
# The walk-throughs (comparison pages, advanced pages, the guide's other roads) save a picture of
# the window at each step; the pictures the guide's pages name are kept, nothing else. Fails when
# a walk-through fails or a picture a page names was not made. --check uses the programs as built
# and leaves the source tree alone; without it the programs are built first.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check=false
if [[ "${1:-}" == --check ]]; then check=true; shift; fi
build_dir="$(cd "${1:-$here/build}" && pwd)"
walkthroughs=(comparison_pages_by_mouse_qtest advanced_walkthrough_qtest guide_roads_qtest)

fail() { printf 'take_guide_pictures: %s\n' "$*" >&2; exit 1; }

if $check; then
  out="$build_dir/guide-images"
  # Without an X server to draw on there is nothing to check (scripts/setup --tests installs Xvfb).
  command -v xvfb-run >/dev/null || { echo "take_guide_pictures: xvfb-run is missing" >&2; exit 77; }
else
  out="$here/docs/guide/images"
  for target in "${walkthroughs[@]}"; do cmake --build "$build_dir" --target "$target" >/dev/null; done
fi

made="$(mktemp -d)"
trap 'rm -rf "$made"' EXIT
for program in "${walkthroughs[@]}"; do
  [[ -x "$build_dir/tests/$program" ]] || fail "$program is not built in $build_dir"
  TABULON_SOURCE_DIR="$here" TABULON_FIXTURE_DIR="$here/tests/fixtures" TABULON_BUILD_DIR="$build_dir" \
    TABULON_GUIDE_PICTURES="$made" QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1024x768x24" "$build_dir/tests/$program" >"$made/$program.log" 2>&1 \
    || { cat "$made/$program.log" >&2; fail "the walk-through $program failed"; }
done

# Every picture the pages name, from <img src="images/NAME.png">.
mapfile -t named < <(grep -oh 'src="images/[^"]*\.png"' "$here"/docs/guide/*.html | sed 's/^src="images\///; s/"$//' | sort -u)
[[ ${#named[@]} -gt 0 ]] || fail "the guide names no pictures"
missing=()
for picture in "${named[@]}"; do [[ -s "$made/$picture" ]] || missing+=("$picture"); done
[[ ${#missing[@]} -eq 0 ]] || fail "no picture was made for: ${missing[*]}"

mkdir -p "$out"
rm -f "$out"/*.png
for picture in "${named[@]}"; do cp "$made/$picture" "$out/$picture"; done
# Smaller files for the repository and the package, where optipng is installed (lossless).
if ! $check && command -v optipng >/dev/null; then optipng -quiet -o2 "$out"/*.png; fi
echo "take_guide_pictures: ${#named[@]} pictures in $out"
