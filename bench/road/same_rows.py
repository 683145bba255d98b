# Checks that csv results hold the same rows, in any order: prints each file's row count and
# whether its rows equal the first file's. A first line that is no data row (its first field is
# not a 10-digit key) is a header and left out; a common-rows line with the second key column
# (12 fields) is compared without it, as Miller writes the key once.
#   python3 same_rows.py FILE... ; exit status 1 when any file differs from the first.
import csv
import hashlib
import sys


def canonical_rows(path):
    # Each tool writes its own encoding: UTF-8, or GB18030 like its input or like ours.
    try:
        with open(path, newline="", encoding="utf-8-sig") as f:
            rows = list(csv.reader(f))
    except UnicodeDecodeError:
        with open(path, newline="", encoding="gb18030") as f:
            rows = list(csv.reader(f))
    if rows and not (len(rows[0][0]) == 10 and rows[0][0].isdigit()):
        rows = rows[1:]
    return sorted(tuple(r[:6] + r[7:]) if len(r) == 12 else tuple(r) for r in rows)


def digest(rows):
    h = hashlib.sha256()
    for r in rows:
        h.update("\x1f".join(r).encode() + b"\n")
    return h.hexdigest()[:12]


def main():
    reference = None
    differ = False
    for path in sys.argv[1:]:
        rows = canonical_rows(path)
        d = digest(rows)
        reference = reference or d
        same = d == reference
        differ |= not same
        print(f"{path.rsplit('/', 1)[-1]:<24} {len(rows):>9} rows  {d}  {'same' if same else 'DIFFERENT'}")
    sys.exit(1 if differ else 0)


main()
