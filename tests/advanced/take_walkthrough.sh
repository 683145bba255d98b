#!/usr/bin/env bash
# The walk through the advanced pages under Xvfb, with pictures of the whole screen:
# tests/advanced/take_walkthrough.sh [BUILD_DIR]  ->  BUILD_DIR/screenshots/advanced-*.png
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="$(cd "${1:-$here/build}" && pwd)"
cmake --build "$build_dir" --target advanced_walkthrough_qtest >/dev/null
rm -f "$build_dir"/screenshots/advanced-*.png
TABULON_SOURCE_DIR="$here" TABULON_BUILD_DIR="$build_dir" QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8 \
  xvfb-run -a -s "-screen 0 1024x768x24" "$build_dir/tests/advanced_walkthrough_qtest"
ls "$build_dir"/screenshots/advanced-*.png
