#!/usr/bin/env bash
# Pictures of every page, tab and step of the main window as the X server draws them, for a
# person to look at: tests/app/take_screenshots.sh [BUILD_DIR]  ->  BUILD_DIR/screenshots/*.png
# Needs Xvfb (scripts/setup --tests installs it) and a built page_screenshots_qtest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="$(cd "${1:-$here/build}" && pwd)"
cmake --build "$build_dir" --target page_screenshots_qtest >/dev/null
rm -rf "$build_dir/screenshots"
TABULON_BUILD_DIR="$build_dir" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24" "$build_dir/tests/page_screenshots_qtest" >/dev/null
ls "$build_dir/screenshots"
