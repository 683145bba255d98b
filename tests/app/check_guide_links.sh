#!/usr/bin/env bash
# The user guide stands on its own: tests/app/check_guide_links.sh [GUIDE_DIR]
#   - every page and picture a page links to exists in the guide;
#   - every picture in images/ is shown by some page, and every page is linked from index.html;
#   - nothing is loaded from elsewhere (no web addresses in src or a style sheet link), no scripts.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
guide="$(cd "${1:-$here/docs/guide}" && pwd)"
problems=()

shopt -s nullglob
pages=("$guide"/*.html)
[[ ${#pages[@]} -gt 0 ]] || { echo "check_guide_links: no pages in $guide" >&2; exit 1; }
for page in "${pages[@]}"; do
  name="$(basename "$page")"
  while IFS= read -r target; do
    case "$target" in
      http://* | https://* | mailto:*) problems+=("$name links outside the guide: $target"); continue ;;
      '#'*) continue ;;
    esac
    file="${target%%#*}"
    [[ -f "$guide/$file" ]] || problems+=("$name names $file, which is missing")
  done < <(grep -oE '(href|src)="[^"]*"' "$page" | sed -E 's/^(href|src)="//; s/"$//')
  grep -qi '<script' "$page" && problems+=("$name has a script")
  grep -qiE 'src="(https?:)?//' "$page" && problems+=("$name loads something from the web")
done
for picture in "$guide"/images/*; do
  name="$(basename "$picture")"
  grep -q "src=\"images/$name\"" "${pages[@]}" || problems+=("images/$name is shown by no page")
done
for page in "${pages[@]}"; do
  name="$(basename "$page")"
  [[ "$name" == index.html ]] && continue
  grep -q "href=\"$name\"" "$guide/index.html" || problems+=("$name is not linked from index.html")
done
if [[ ${#problems[@]} -gt 0 ]]; then
  printf 'check_guide_links: %s\n' "${problems[@]}" >&2
  exit 1
fi
echo "check_guide_links: ${#pages[@]} pages, all links and pictures in place"
